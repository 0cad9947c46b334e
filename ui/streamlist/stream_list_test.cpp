/*
 * Drives the whole stream list in a small engine scene and checks item indices, world positions
 * and emitted values frame by frame. StreamListWorld builds the camera, mask, container and
 * detector points, binds them together with hand-fed streams and installs the list. A test then
 * pushes a description into refresh, advances frames with Step and reads the result back through
 * pop, pool and ContainerY. A rebuild shows its result right after the push, while detectors, drag
 * and glide need a further Step, so the place of each Step matters. StreamListDragTest adds a
 * scripted touch on top.
 */
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/di/container.h"
#include "platform/di/memory_pool.h"
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/input.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/rx/rx.h"
#include "ui/streamlist/container_position_streams.h"
#include "ui/streamlist/stream_list_entities.h"
#include "ui/streamlist/stream_list_signals.h"
#include "ui/streamlist/top_down_infinite_rx_scroll_list_installer.h"
#include "ui/streamlist/top_down_pop_controller.h"

namespace ui {
namespace {

// A description with a fixed start index and item size. Copy goes through the copy constructor, so
// the copy also takes over the current index, and a later SetIndex on one does not change the
// other.
class TestDescription final : public IIndexed, public ICopyable<TestDescription> {
public:
    TestDescription(std::int32_t start, float minSize) : start_(start), minSize_(minSize) {}
    std::int32_t Index() const override { return index_; }
    void SetIndex(std::int32_t index) override { index_ = index; }
    std::int32_t InitialStartIndex() const override { return start_; }
    float MinElementSize() const override { return minSize_; }
    std::shared_ptr<TestDescription> Copy() const override { return std::make_shared<TestDescription>(*this); }

private:
    std::int32_t index_ = 0;
    std::int32_t start_;
    float minSize_;
};

// Shows indices 0 .. count - 1 of a data set.
class TestItem final : public engine::Behaviour, public IPopable {
public:
    TestItem() = default;
    TestItem(const TestItem&) = default;
    // Taken from the owning scene object, so the item must already be attached to one whose
    // RectTransform exists; the pool's factory adds the component to such an object.
    std::shared_ptr<engine::RectTransform> RectTransform() const override { return Owner().GetRectTransform(); }
    bool IsFirst() const override { return index_ == 0; }
    // An exact match, not a bound: with count 3 the item at index 3 is the last one, while those
    // at 2 and 4 are not.
    bool IsLast() const override { return index_ == count; }
    std::int32_t Index() const override { return index_; }
    void SetIndex(std::int32_t index) override { index_ = index; }
    // Held by each item separately, so a test that wants another end of the data has to set it on
    // the items themselves.
    std::int32_t count = 19;

private:
    std::int32_t index_ = 0;
};

using Description = std::shared_ptr<TestDescription>;
using Item = std::shared_ptr<TestItem>;

// Switches the scene object on and off as items leave and enter the pool, and records the returns
// so that a test can check their order.
class TestPool final : public di::MemoryPool<Description, TestItem> {
public:
    // Indices in the order of return; it grows for the whole life of the pool unless a test clears
    // it.
    std::vector<std::int32_t> despawned;

protected:
    void OnSpawned(const Item& item) override { item->Owner().SetActive(true); }
    void OnDespawned(const Item& item) override {
        // Records the index the item had when it came back, which is what the rebuild test
        // compares with the former column.
        despawned.push_back(item->Index());
        item->Owner().SetActive(false);
    }
};

// A stream that a test feeds by hand through its public subject. The buffer of 1 keeps the latest
// value for a list part that subscribes after the push; with nothing pushed yet, a subscriber
// receives nothing.
template <class I, class T>
class FedStream final : public I {
public:
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<T> observer) override {
        return subject.Subscribe(std::move(observer));
    }
    rx::ReplaySubject<T> subject{1};
};

using RefreshStream = FedStream<IRefreshFromIndexStream<TestDescription>, Description>;
using EnabledStream = FedStream<IInfiniteListEnabledStream, bool>;
using MinSizeStream = FedStream<IMinElementSizeStream, float>;

// The pixel that shows the world origin, which is also the centre of the mask, so an offset added
// to it reads as a world distance.
glm::vec2 ScreenCentre() {
    return {engine::Screen::DefaultWidth / 2.0f, engine::Screen::DefaultHeight / 2.0f};
}

// Leaves anchors and pivot at their defaults; callers that need the position to mean a top edge
// set the pivot themselves.
std::shared_ptr<engine::RectTransform> MakeRect(const std::string& name, glm::vec2 size,
                                                engine::SceneObject* parent = nullptr) {
    auto object = engine::SceneObject::Create(name, parent);
    auto rect = object->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    return rect;
}

// A 400 x 500 mask centred on the world origin, seen by an orthographic camera whose screen pixels are world
// units; the container hangs from the mask's top (world y 250), its items of 100 hang from their tops.
struct StreamListWorld {
    explicit StreamListWorld(float containerHeight = 500.0f) {
        auto cameraObject = engine::SceneObject::Create("Camera");
        cameraObject->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->SetOrthographic(true);
        // The orthographic size is half the visible height. Half the screen height therefore makes
        // one pixel one world unit, and a finger move of 30 can be compared with a container move
        // of 30.
        camera->SetOrthographicSize(engine::Screen::DefaultHeight / 2.0f);
        mask = MakeRect("Mask", {400.0f, 500.0f});
        container = MakeRect("Container", {400.0f, containerHeight}, &mask->Owner());
        // Both anchors meet in one point at the middle of the mask's top edge, and the pivot is
        // the container's own top, so its world y is 250 whatever containerHeight is.
        container->SetAnchorMin({0.5f, 1.0f});
        container->SetAnchorMax({0.5f, 1.0f});
        container->SetPivot({0.5f, 1.0f});
        // The detector points ride with the column.
        for (auto* detector : {&popMax, &popMin, &depopMax, &depopMin})
            *detector = MakeRect("Detector", {1.0f, 1.0f}, &container->Owner());

        // Six bindings share the type RectTransform; the id is what tells them apart, so a swapped
        // id would still compile.
        di.Bind<engine::Camera>().FromInstance(camera).WithId(stream_list_ids::Camera);
        di.Bind<engine::RectTransform>().FromInstance(mask).WithId(stream_list_ids::Mask);
        di.Bind<engine::RectTransform>().FromInstance(container).WithId(stream_list_ids::Container);
        di.Bind<engine::RectTransform>().FromInstance(popMax).WithId(stream_list_ids::PopMaxY);
        di.Bind<engine::RectTransform>().FromInstance(popMin).WithId(stream_list_ids::PopMinY);
        di.Bind<engine::RectTransform>().FromInstance(depopMax).WithId(stream_list_ids::DepopMaxY);
        di.Bind<engine::RectTransform>().FromInstance(depopMin).WithId(stream_list_ids::DepopMinY);
        di.Bind<IRefreshFromIndexStream<TestDescription>>().FromInstance(refresh);
        di.Bind<IInfiniteListEnabledStream>().FromInstance(enabled);
        di.Bind<IMinElementSizeStream>().FromInstance(minSize);
        // The lambda captures a copy of this pointer and not the world itself, so the factory does
        // not depend on the address of the StreamListWorld.
        auto parent = container;
        di.BindMemoryPool<TestPool>().FromFactory([parent]() {
            auto rect = MakeRect("Item", {400.0f, 100.0f}, &parent->Owner());
            // With the pivot at the top, an item's position is its top edge, which the expected
            // column positions rely on.
            rect->SetPivot({0.5f, 1.0f});
            return rect->Owner().AddComponent<TestItem>();
        });
        di.Install<TopDownInfiniteRxScrollListInstaller<TestDescription, TestItem>>();
        di.Start();
        pop = di.Resolve<TopDownPopController<TestDescription, TestItem>>();
        pool = di.Resolve<TestPool>();
    }
    // Disposes while the scene pointers and fed streams are still alive, since members are
    // destroyed after this body has run.
    ~StreamListWorld() { di.Dispose(); }

    // Indices from the top of the column to the bottom. The vector is a snapshot and stays
    // unchanged when the list pops or depops later.
    std::vector<std::int32_t> Indices() const {
        std::vector<std::int32_t> out;
        for (const auto& item : pop->ActivatedPopables())
            out.push_back(item->Index());
        return out;
    }
    // World y of the container's top edge: 250 at rest, larger when the column is scrolled up.
    float ContainerY() const { return container->Position().y; }

    std::shared_ptr<engine::Camera> camera;
    std::shared_ptr<engine::RectTransform> mask;
    std::shared_ptr<engine::RectTransform> container;
    std::shared_ptr<engine::RectTransform> popMax, popMin, depopMax, depopMin;
    // Created by their initialisers before the constructor body, which binds them.
    std::shared_ptr<RefreshStream> refresh = std::make_shared<RefreshStream>();
    std::shared_ptr<EnabledStream> enabled = std::make_shared<EnabledStream>();
    std::shared_ptr<MinSizeStream> minSize = std::make_shared<MinSizeStream>();
    di::Container di;
    std::shared_ptr<TopDownPopController<TestDescription, TestItem>> pop;
    std::shared_ptr<TestPool> pool;
};

// Gives each test its own engine scope and an empty touch state. The input is reset at both ends
// so that a finger left down cannot reach the next test; engine_ exists during both resets, as it
// is built before the constructor body and destroyed after the destructor body.
class StreamListTest : public ::testing::Test {
protected:
    StreamListTest() { engine::InputFeeder::Reset(); }
    ~StreamListTest() override { engine::InputFeeder::Reset(); }
    void Step(int frames = 1) { engine_.Step(frames); }

    engine::testing::EngineScope engine_;
};

TEST_F(StreamListTest, SignalStreamsReplayOnlyWhereTheyShould) {
    PoppedFirstStream<TestItem> first;
    PoppedLastStream<TestItem> last;
    ContainerPositionCorrectionStream correction;
    auto item = engine::SceneObject::Create("Item")->AddComponent<TestItem>();
    std::vector<Item> lastSeen;
    std::vector<Item> firstSeen;
    // The stream lives on the stack, so the shared pointer gets a deleter that does nothing; the
    // default one would delete a local object.
    auto early = rx::Observable<Item>(std::shared_ptr<IPoppedLastStream<TestItem>>(&last, [](auto*) {
                 })).Subscribe([&](const Item& value) { lastSeen.push_back(value); });
    EXPECT_EQ(lastSeen, (std::vector<Item>{nullptr}));
    first.NotifyFirstPopped(item);
    last.NotifyLastPopped(item);
    // Subscribes after the push: the last-popped stream replays the item at once, which gives the
    // third entry in lastSeen, while the first-popped stream stays silent.
    auto late = last.Subscribe(rx::MakeObserver<Item>([&](const Item& value) { lastSeen.push_back(value); }));
    auto lateFirst = first.Subscribe(rx::MakeObserver<Item>([&](const Item& value) { firstSeen.push_back(value); }));
    EXPECT_EQ(lastSeen, (std::vector<Item>{nullptr, item, item}));
    EXPECT_TRUE(firstSeen.empty());

    std::vector<glm::vec3> corrections;
    auto c1 = correction.Subscribe(rx::MakeObserver<glm::vec3>([&](const glm::vec3& v) { corrections.push_back(v); }));
    correction.SetCorrection({1.0f, 2.0f, 3.0f});
    auto c2 = correction.Subscribe(rx::MakeObserver<glm::vec3>([&](const glm::vec3& v) { corrections.push_back(v); }));
    // The first subscriber sees the initial zero and then the new value; the second one joins
    // later and sees just the replayed value.
    EXPECT_EQ(corrections, (std::vector<glm::vec3>{glm::vec3(0.0f), {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}}));
    // The observers refer to local vectors that are destroyed before the streams, so they are
    // detached first.
    for (const auto& s : {early, late, lateFirst, c1, c2})
        s->Dispose();
}

TEST_F(StreamListTest, RebuildCreatesItemsForTheContainerHeightThenTheDetectorsRefill) {
    struct Row {
        float containerHeight;
        std::size_t items;
    };
    // The expected counts fit a rounded-up quotient plus two: 500 / 100 = 5 gives 7 items, and 550
    // / 100 = 5.5 counts as 6 and gives 8.
    for (const Row row : {Row{500.0f, 7}, Row{550.0f, 8}}) {
        SCOPED_TRACE(row.containerHeight);
        StreamListWorld world(row.containerHeight);
        Step();
        world.refresh->subject.OnNext(std::make_shared<TestDescription>(3, 100.0f));
        // Checked without a Step after the push, so these are the items of the rebuild alone,
        // before a detector can add one. ASSERT stops here on a wrong size, because the loop below
        // indexes up to row.items.
        ASSERT_EQ(world.pop->ActivatedPopables().size(), row.items);
        EXPECT_EQ(world.Indices().front(), 3);
        EXPECT_EQ(world.pop->MinIndex(), 3);
        // A gapless column from the container's top, one item height apart.
        for (std::size_t i = 0; i < row.items; ++i)
            EXPECT_FLOAT_EQ(world.pop->ActivatedPopables()[i]->RectTransform()->Position().y,
                            250.0f - 100.0f * static_cast<float>(i));
        // Detector points follow the ends: pop-top at the top item's top less one size, depop-top one size
        // below its pivot.
        EXPECT_FLOAT_EQ(world.popMax->Position().y, 250.0f);
        EXPECT_FLOAT_EQ(world.depopMax->Position().y, 150.0f);
        // Pivot of the lowest item. With 7 items it is 250 - 600 = -350, which puts the pop-bottom
        // point at -250, on the mask's bottom edge, and the depop-bottom point at -150.
        const float bottomY = 250.0f - 100.0f * static_cast<float>(row.items - 1);
        EXPECT_FLOAT_EQ(world.popMin->Position().y, bottomY + 100.0f);
        EXPECT_FLOAT_EQ(world.depopMin->Position().y, bottomY + 200.0f);
    }
}

TEST_F(StreamListTest, DetectorsPopAndDepopOneItemPerEndAndFrameFromTheNextFrame) {
    StreamListWorld world;
    Step();
    world.refresh->subject.OnNext(std::make_shared<TestDescription>(0, 100.0f));
    EXPECT_EQ(world.Indices(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));
    // The pop-bottom point lies on the mask's bottom edge (inside): one item more in the next frame.
    Step();
    // Item 7 has its pivot at -450, so the pop-bottom point is now at -350, below the mask. That
    // is why three further frames add nothing.
    EXPECT_EQ(world.Indices(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    Step(3);
    EXPECT_EQ(world.pop->ActivatedPopables().size(), 8u);

    // Move the column up by 250: the top detectors ask for depops, one per frame, the bottom ones for pops.
    world.container->SetPosition(world.container->Position() + glm::vec3(0.0f, 250.0f, 0.0f));
    // The top pivot is now at 500 and the depop-top point at 400, outside the mask, so index 0
    // goes. The pop-bottom point is at -100, inside, so index 8 comes in the same frame.
    Step();
    EXPECT_EQ(world.Indices().front(), 1);
    EXPECT_EQ(world.Indices().back(), 8);
    // Until the depop-top point (one size below the top pivot) is back in the mask and the pop-bottom point (one
    // size above the bottom pivot) has left it.
    Step(5);
    // After index 1 has gone too, the depop-top point is at 200, inside again. Index 9 has its
    // pivot at -400 and moves the pop-bottom point to -300, outside. Both ends are at rest before
    // the five frames are used up.
    EXPECT_EQ(world.Indices().front(), 2);
    EXPECT_EQ(world.Indices().back(), 9);

    // A second description returns every item, bottom first, before building from its own start.
    world.pool->despawned.clear();
    // Taken before the push, because the rebuild replaces the activated items.
    const auto before = world.Indices();
    world.refresh->subject.OnNext(std::make_shared<TestDescription>(40, 100.0f));
    const std::vector<std::int32_t> expected(before.rbegin(), before.rend());
    // Compares just the first returns, as many as the old column had items; reversed, the former 2
    // to 9 must read 9 down to 2.
    const std::vector<std::int32_t> returned(world.pool->despawned.begin(),
                                             world.pool->despawned.begin() + static_cast<long>(expected.size()));
    EXPECT_EQ(returned, expected);
    EXPECT_EQ(world.Indices().front(), 40);
    // The column had been moved up to 500, so this shows that a rebuild also puts the container
    // back at its start.
    EXPECT_FLOAT_EQ(world.ContainerY(), 250.0f);
}

TEST_F(StreamListTest, ZeroMinimumSizeBuildsNothingInsteadOfEndlessItems) {
    // Created before the world so that it is already capturing when the description is pushed.
    engine::ScopedLogCapture log;
    StreamListWorld world;
    Step();
    world.refresh->subject.OnNext(std::make_shared<TestDescription>(0, 0.0f));
    EXPECT_TRUE(world.pop->ActivatedPopables().empty());
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "minimum element size must be above 0"));
    // The detectors work per frame, so a few frames are needed to show that they do not start
    // filling the empty column either.
    Step(3);
    EXPECT_TRUE(world.pop->ActivatedPopables().empty());
}

// No Step between push and check: the container has to change during the push itself.
TEST_F(StreamListTest, EnabledStreamShowsAndHidesTheContainer) {
    StreamListWorld world;
    world.enabled->subject.OnNext(false);
    EXPECT_FALSE(world.container->Owner().ActiveSelf());
    world.enabled->subject.OnNext(true);
    EXPECT_TRUE(world.container->Owner().ActiveSelf());
}

// The drag, the step limit, the end limits and the relay, played with a scripted finger.
class StreamListDragTest : public StreamListTest {
protected:
    // Brings the list to a state in which dragging is accepted. dataLast is written to the items
    // that are active right after the rebuild; an item the pool creates later keeps its own
    // default count.
    void Build(std::int32_t dataLast = 19) {
        world_ = std::make_unique<StreamListWorld>();
        Step();
        world_->minSize->subject.OnNext(100.0f);
        world_->refresh->subject.OnNext(std::make_shared<TestDescription>(0, 100.0f));
        for (const auto& item : world_->pop->ActivatedPopables())
            item->count = dataLast;
        Step(60);  // more than a second of activity
    }
    // Puts finger 0 down at an offset in pixels from the mask's centre. The Step lets the list see
    // the press in a frame of its own, before any movement.
    void Down(glm::vec2 offset = glm::vec2(0.0f)) {
        pointer_ = ScreenCentre() + offset;
        engine::InputFeeder::TouchDown(0, pointer_);
        Step();
    }
    // Moves relative to the finger's last position, not to the press point, and plays one frame,
    // so each call is one movement value for the list.
    void Move(float dy) {
        pointer_.y += dy;
        engine::InputFeeder::TouchMove(0, pointer_);
        Step();
    }
    // The Step belongs to the release, so whatever a test measures afterwards starts one frame
    // later.
    void Up() {
        engine::InputFeeder::TouchUp(0);
        Step();
    }

    // Belongs to the derived fixture and is therefore destroyed before engine_, which lets the
    // world dispose its container while the engine scope still exists.
    std::unique_ptr<StreamListWorld> world_;
    glm::vec2 pointer_{};
};

TEST_F(StreamListDragTest, DragFollowsThePointerByAtMostOneSizePerValue) {
    Build();
    const float start = world_->ContainerY();
    Down();
    Move(30.0f);
    EXPECT_FLOAT_EQ(world_->ContainerY(), start + 30.0f);
    Move(40.0f);
    EXPECT_FLOAT_EQ(world_->ContainerY(), start + 70.0f);
    // A jump of 300 moves one minimum size.
    Move(300.0f);
    // 70 + 100 = 170. The finger is now 370 above the centre, beyond the mask's top edge at 250,
    // and the movement still counts because the press was inside.
    EXPECT_FLOAT_EQ(world_->ContainerY(), start + 170.0f);
    Up();
}

TEST_F(StreamListDragTest, NoDragDuringTheFirstSecondOutsideTheMaskOrWithoutCamera) {
    // Does not use Build, whose 60 frames would already have passed the first second.
    world_ = std::make_unique<StreamListWorld>();
    Step();
    world_->minSize->subject.OnNext(100.0f);
    world_->refresh->subject.OnNext(std::make_shared<TestDescription>(0, 100.0f));
    Down();
    Move(30.0f);
    EXPECT_FLOAT_EQ(world_->ContainerY(), 250.0f);
    Up();
    // Gets past the first second, so that the next two cases fail to move for their own reason and
    // not because of the time.
    Step(60);
    // 400 above the centre lies outside the mask, which reaches 250.
    Down({0.0f, 400.0f});
    Move(30.0f);
    EXPECT_FLOAT_EQ(world_->ContainerY(), 250.0f);
    Up();
    // The press is back at the centre and the time has passed, which leaves the disabled camera as
    // the one obstacle.
    world_->camera->SetEnabled(false);
    Down();
    Move(30.0f);
    EXPECT_FLOAT_EQ(world_->ContainerY(), 250.0f);
    Up();
}

TEST_F(StreamListDragTest, PullPastTheFirstItemStretchesAtMostOneUnitThenReturnsElastically) {
    Build();
    Down();
    // The step limit cuts the pull to 100, so the wished position is 150 and the excess -100; its
    // tanh is practically -1, which gives 249.
    Move(-200.0f);
    // The first item's top would leave the mask's top: held at the edge plus tanh of the excess.
    EXPECT_NEAR(world_->ContainerY(), 250.0f + static_cast<float>(std::tanh(-100.0)), 1e-4f);
    Move(-10.0f);
    // The tanh is already saturated, so pulling further does not lower the container.
    EXPECT_NEAR(world_->ContainerY(), 249.0f, 1e-4f);
    Up();
    Step(2);
    // The remaining unit is far below the largest elastic step, so two frames are enough.
    EXPECT_NEAR(world_->ContainerY(), 250.0f, 1e-4f);
}

TEST_F(StreamListDragTest, ReleaseGlidesWithDecayingSpeedUntilAPress) {
    Build();
    Down();
    Move(20.0f);
    Move(20.0f);
    Up();
    // The last frame's movement (20) decays by 0.97 a frame from the next frame on.
    std::vector<float> ys;
    for (int i = 0; i < 3; ++i) {
        const float before = world_->ContainerY();
        Step();
        ys.push_back(world_->ContainerY() - before);
    }
    // 20 * 0.97 = 19.4 in the first measured frame and 19.4 * 0.97 = 18.818 in the second; the
    // factor applies to the previous movement and not to the original one.
    EXPECT_NEAR(ys[0], 20.0f * 0.97f, 1e-3f);
    EXPECT_NEAR(ys[1], 20.0f * 0.97f * 0.97f, 1e-3f);
    // A press ends the glide.
    Down();
    // Read after the frame of the press, so the comparison covers a frame in which the finger
    // rests and any leftover speed would show.
    const float held = world_->ContainerY();
    Step();
    EXPECT_FLOAT_EQ(world_->ContainerY(), held);
    Up();
}

TEST_F(StreamListTest, EndLimitsYieldNothingWhileTheWholeDataRestsAtTheTop) {
    StreamListWorld world;
    Step();
    world.minSize->subject.OnNext(100.0f);
    world.refresh->subject.OnNext(std::make_shared<TestDescription>(0, 100.0f));
    // The container hands out the interface; the cast reaches the concrete class whose clamp and
    // return methods are called directly here, without a drag.
    auto limits =
        std::dynamic_pointer_cast<LimitContainerBetweenFirstAndLastItemVerticallyWithElasticityTopDownStream<TestItem>>(
            world.di.Resolve<ILimitContainerBetweenFirstAndLastItemVerticallyWithElasticityTopDownStream>());
    ASSERT_TRUE(limits);
    const auto& items = world.pop->ActivatedPopables();
    for (const auto& item : items)
        item->count = 3;
    // With count 3 the data are the indices 0 to 3, four items with a total height of 400 in a
    // mask of 500. Item 3 ends at -150, above the mask's bottom edge at -250.
    const Item first = items.front();
    const Item last = items[3];
    const glm::vec3 at = world.container->Position();
    // First top at the mask's top and the last item in the column: pushing up gives nothing, pulling down is held.
    EXPECT_EQ(limits->ClampContainerPositionAlongFirstAndLastItems(first, last, at + glm::vec3(0.0f, 10.0f, 0.0f)),
              std::nullopt);
    EXPECT_EQ(limits->ReturnWithElasticity(first, last, 0), std::nullopt);
    const auto pulled = limits->ClampContainerPositionAlongFirstAndLastItems(first, nullptr, at - glm::vec3(0, 30, 0));
    ASSERT_TRUE(pulled.has_value());
    // A wish of 220 comes back as exactly 250, without the stretch that the drag test sees.
    EXPECT_FLOAT_EQ(pulled->y, at.y);
    // Without ends the wished position passes.
    EXPECT_EQ(limits->ClampContainerPositionAlongFirstAndLastItems(nullptr, nullptr, at + glm::vec3(0, 5, 0)),
              at + glm::vec3(0, 5, 0));
    // The elastic return steps at most 60 mask units towards the edge.
    world.container->SetPosition(at - glm::vec3(0.0f, 100.0f, 0.0f));
    // The container is at 150, 100 below the edge. One step covers 60 of it and reaches 210, which
    // is 40 short.
    const auto back = limits->ReturnWithElasticity(first, nullptr, 0);
    ASSERT_TRUE(back.has_value());
    EXPECT_FLOAT_EQ(back->y, at.y - 40.0f);
}

TEST_F(StreamListTest, FirstAtLimitFollowsThePoppedFirstItemFromTheNextFrame) {
    StreamListWorld world;
    auto atLimit = world.di.Resolve<IFirstElementIsAtLimitStream>();
    std::vector<bool> seen;
    // Subscribed before the rebuild, so that the order of all emitted values is recorded from the
    // start.
    auto subscription = rx::Observable<bool>(atLimit).Subscribe([&](bool value) { seen.push_back(value); });
    Step();
    // The rebuild pops index 0 with its top on the mask's top.
    world.refresh->subject.OnNext(std::make_shared<TestDescription>(0, 100.0f));
    // The push alone emits nothing; the state is evaluated in the following frame.
    EXPECT_TRUE(seen.empty());
    Step();
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    Step(3);
    // Three more frames in the same state add no entry: a value is emitted when it changes, not
    // once a frame.
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    // Moved up, the top is above the mask's top: no longer at the limit.
    world.container->SetPosition(world.container->Position() + glm::vec3(0.0f, 50.0f, 0.0f));
    // The item's top is at 300 now, 50 above the mask's top edge.
    Step();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // The vector seen is destroyed before world, so the observer that refers to it is detached
    // first.
    subscription->Dispose();
}

}  // namespace
}  // namespace ui
