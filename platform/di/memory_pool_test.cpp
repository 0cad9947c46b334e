/*
 * Checks memory pools both bound in a container and made by hand. The fixture binds one journal as
 * an instance; the container injects it into pools and items, and the hooks of JournalPool write
 * to it, so comparing its lines checks which hooks ran and in what order. Size limits and wrong
 * returns are checked through MemoryPoolException. The standalone tests at the end use no fixture
 * and cover a pool without a factory and items that refer back to their pool.
 */
#include "platform/di/memory_pool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/di/container.h"

namespace di_pool_test {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct Journal {
    std::vector<std::string> lines;
};

class Icon {
public:
    std::shared_ptr<Journal> journal;  // proves the item was injected
    DI_INJECT(journal)
};

// Writes its hooks into the journal, as a derived pool of the framework would publish them.
template <class... TArgs>
class JournalPool : public di::MemoryPool<TArgs..., Icon> {
public:
    std::shared_ptr<Journal> journal;
    DI_INJECT(journal)

protected:
    void OnCreated(const std::shared_ptr<Icon>&) override { journal->lines.push_back("created"); }
    void OnSpawned(const std::shared_ptr<Icon>&) override { journal->lines.push_back("spawned"); }
    void OnDespawned(const std::shared_ptr<Icon>&) override { journal->lines.push_back("despawned"); }
    // The fold appends the arguments in spawn order, each after a space: Spawn(1) gives
    // "reinitialize 1", while a pool without spawn arguments writes the bare word.
    void Reinitialize(TArgs... args, const std::shared_ptr<Icon>&) override {
        std::string line = "reinitialize";
        ((line += " " + ToText(args)), ...);
        journal->lines.push_back(line);
    }

private:
    // Needed because std::to_string takes no string. Being no template, it wins over the template
    // below when the argument is a std::string.
    static std::string ToText(const std::string& text) { return text; }
    template <class T>
    static std::string ToText(T value) {
        // A bool is promoted to int and a float prints six decimals, so true becomes "1" and 2.5f
        // becomes "2.500000".
        return std::to_string(value);
    }
};

class DiMemoryPoolTest : public ::testing::Test {
protected:
    // The body runs after both members are initialised, so the journal already exists when it is
    // bound.
    DiMemoryPoolTest() { container.BindInstance(journal); }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    di::Container container;
};

TEST_F(DiMemoryPoolTest, HooksRunCreatedSpawnedReinitialiseAndReuseSkipsCreation) {
    container.BindMemoryPool<JournalPool<int>>();
    container.Start();
    auto pool = container.Resolve<di::IMemoryPool<int, Icon>>();

    auto first = pool->Spawn(1);
    // Equal journals show that the item was made and injected by the container, although the test
    // set no factory.
    EXPECT_EQ(first->journal, journal);
    pool->Despawn(first);
    auto again = pool->Spawn(2);
    // The despawned item was the only free one, so the second spawn takes it back instead of
    // creating another. That is why "created" appears once in the journal below.
    EXPECT_EQ(again, first);
    EXPECT_THAT(journal->lines,
                ElementsAre("created", "spawned", "reinitialize 1", "despawned", "spawned", "reinitialize 2"));
    EXPECT_EQ(pool->NumTotal(), 1u);
    EXPECT_EQ(pool->NumActive(), 1u);
}

TEST_F(DiMemoryPoolTest, InitialSizePrecreatesAndMaxSizeIsEnforced) {
    container.BindMemoryPool<JournalPool<>>().WithInitialSize(2).WithMaxSize(3).NonLazy();
    container.Start();
    // NonLazy makes Start build the pool, which fills itself to its initial size. Items made ahead
    // only reach OnCreated; OnSpawned waits until they are handed out.
    EXPECT_THAT(journal->lines, ElementsAre("created", "created"));
    auto pool = container.Resolve<JournalPool<>>();
    EXPECT_EQ(pool->NumInactive(), 2u);

    std::vector<std::shared_ptr<Icon>> out;
    // The first two spawns use the free items. The third creates one, since the total of 2 is
    // still below 3; the fourth, below, finds no free item and a total of 3, and throws.
    for (int i = 0; i < 3; ++i)
        out.push_back(pool->Spawn());
    try {
        pool->Spawn();
        FAIL() << "Spawn beyond the maximum succeeded";
    } catch (const di::MemoryPoolException& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Memory pool of 'di_pool_test::Icon' is full: its maximum size is 3 items");
    }
    pool->Despawn(out.back());
    // The maximum is checked only when a new item would have to be created, so a spawn served from
    // the free items passes even with the pool at its limit of 3.
    EXPECT_NO_THROW(pool->Spawn());  // a free item again
}

TEST_F(DiMemoryPoolTest, FiveArgumentSpawnReachesReinitialize) {
    container.BindMemoryPool<JournalPool<int, float, std::string, long, bool>>();
    auto pool = container.Resolve<di::IMemoryPool<int, float, std::string, long, bool, Icon>>();
    pool->Spawn(1, 2.5f, "three", 4L, true);
    // Reinitialize is the last hook of a spawn, so its line is the last one in the journal. The
    // mixed types show that every argument arrives in its own position.
    EXPECT_EQ(journal->lines.back(), "reinitialize 1 2.500000 three 4 1");
}

TEST_F(DiMemoryPoolTest, OneObjectUnderEveryPoolTypeAndAFactoryMakesItems) {
    int made = 0;
    // Instantiate injects the new Icon, so items from a custom factory still get their journal.
    // The counter is captured by reference and must outlive the pool's use of the factory.
    container.BindMemoryPool<di::MemoryPool<Icon>>().WithId("icons").FromFactory([&made](di::Container& c) {
        ++made;
        return c.Instantiate<Icon>();
    });
    auto pool = container.Resolve<di::MemoryPool<Icon>>("icons");
    // The identifier applies to each type the pool is bound under, and the equal addresses show
    // one object behind them all.
    EXPECT_EQ(container.Resolve<di::IMemoryPool<Icon>>("icons").get(), pool.get());
    EXPECT_EQ(container.Resolve<di::IDespawnableMemoryPool<Icon>>("icons").get(), pool.get());
    EXPECT_EQ(pool->Spawn()->journal, journal);
    // Without an initial size, resolving the pool makes no item; only the single spawn calls the
    // factory.
    EXPECT_EQ(made, 1);
}

// A pool interface extended the way a derived pool family adds one (a Clear, say): it shares the pool's own
// interface, so the pool class stays concrete and is one object under every type.
class ICountingPool : public virtual di::IMemoryPool<Icon> {
public:
    virtual std::size_t Spawned() const = 0;
};
class CountingPool : public di::MemoryPool<Icon>, public ICountingPool {
public:
    std::size_t Spawned() const override { return spawned_; }

protected:
    // Counts every hand-out, reused items included, because OnSpawned runs on both paths of Spawn.
    void OnSpawned(const std::shared_ptr<Icon>&) override { ++spawned_; }

private:
    std::size_t spawned_ = 0;
};

TEST_F(DiMemoryPoolTest, DerivedPoolWithExtendedInterface) {
    container.BindMemoryPool<CountingPool, ICountingPool>();
    auto counting = container.Resolve<ICountingPool>();
    container.Resolve<di::IMemoryPool<Icon>>()->Spawn();
    // The spawn went through the plain pool interface but is counted on the object resolved as
    // ICountingPool, so both resolve to the same pool.
    EXPECT_EQ(counting->Spawned(), 1u);
    EXPECT_EQ(counting->NumActive(), 1u);
}

TEST_F(DiMemoryPoolTest, GivingBackTwiceOrAForeignItemFails) {
    container.BindMemoryPool<di::MemoryPool<Icon>>();
    auto pool = container.Resolve<di::MemoryPool<Icon>>();
    auto item = pool->Spawn();
    pool->Despawn(item);
    // Despawn looks the item up by address among the active ones. The first return moved it to the
    // free list, so it is no longer found; a foreign Icon was never there, and null is rejected
    // before any lookup.
    EXPECT_THROW(pool->Despawn(item), di::MemoryPoolException);
    EXPECT_THROW(pool->Despawn(std::make_shared<Icon>()), di::MemoryPoolException);
    EXPECT_THROW(pool->Despawn(nullptr), di::MemoryPoolException);
}

TEST_F(DiMemoryPoolTest, InitialSizeAboveMaximumFailsAtCreation) {
    // The expected text comes from Prewarm, so the maximum must be set before the items are made,
    // although WithInitialSize is called first here. In the other order, SetMaxSize would complain
    // that the pool already holds 4 items.
    container.BindMemoryPool<di::MemoryPool<Icon>>().WithInitialSize(4).WithMaxSize(2).NonLazy();
    try {
        container.Start();
        FAIL() << "Start succeeded";
    } catch (const di::MemoryPoolException& error) {
        EXPECT_THAT(error.what(), HasSubstr("cannot start with 4 items: its maximum size is 2"));
    }
}

// A pool made by hand, without a container, and an item that holds its own pool.
class Bullet {
public:
    std::shared_ptr<di::IDespawnableMemoryPool<Bullet>> pool;
    DI_INJECT(pool)
};

TEST(DiMemoryPoolStandaloneTest, HandMadePoolNeedsAFactory) {
    di::MemoryPool<Bullet> pool;
    // The failing spawn throws before anything is recorded as active, so the same pool works once
    // it has a factory.
    EXPECT_THROW(pool.Spawn(), di::MemoryPoolException);
    pool.SetFactory([] { return std::make_shared<Bullet>(); });
    EXPECT_NE(pool.Spawn(), nullptr);
}

// A spawned item and its pool hold each other through shared pointers: the pool keeps it as
// active, the item keeps the pool in its field. The item is never despawned, so the weak pointer
// can only expire if that cycle is broken when the container ends.
TEST(DiMemoryPoolStandaloneTest, ItemsThatHoldTheirPoolDoNotLeak) {
    std::weak_ptr<Bullet> weak;
    {
        di::Container container;
        container.BindMemoryPool<di::MemoryPool<Bullet>>().WithInitialSize(1);
        auto item = container.Resolve<di::MemoryPool<Bullet>>()->Spawn();
        EXPECT_NE(item->pool, nullptr);
        weak = item;
    }
    EXPECT_TRUE(weak.expired());
}

}  // namespace di_pool_test
