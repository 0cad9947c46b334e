#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/data/ordered_dictionary.h"
#include "contracts/levels/unlockable_content.h"
#include "framework/io_service.h"
#include "framework/optional.h"
#include "platform/di/injection.h"
#include "platform/rx/subject.h"

namespace levels {

// A store file whose text is not a store.
class UnlockStoreFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// What both unlock stores do; the stores differ only in the marker that tells them apart in the container.
//
// The file is one compact JSON array, one object {"Id": text, "UnlockSource": number} per entry in the order the
// entries were added. Every change is written before it counts: a write that fails raises its error and leaves
// the entries as they were, and an unlock is announced only once it is on disk.
//
// Loading: a missing file is an empty store. A file that cannot be read or is not a store is renamed aside, to
// "<file>.corrupt" (or ".corrupt.1", ".corrupt.2", ... when that is taken), an error is logged and the store
// starts empty. When even that fails, the store starts empty and does not write over the file for the rest of
// the run: every change then raises. In a file that is a store, an entry without an id is skipped and an id
// given twice keeps its first entry, each with a warning.
class UnlockableContentStore {
public:
    using Entries = data::OrderedDictionary<std::string, UnlockableContent>;

    virtual ~UnlockableContentStore() = default;

    // The store file of a kind: the persistent data folder joined with "unlocked-" + name + ".json".
    static std::string PathOf(const std::string& name);
    // The file's text.
    static std::string Serialize(const Entries& entries);
    // The entries of a file's text; UnlockStoreFormatError saying what is wrong. `path` names the file in the
    // warnings about skipped entries.
    static Entries Parse(std::string_view text, const std::string& path);

    const std::string& Path() const { return path_; }

protected:
    UnlockableContentStore() = default;
    explicit UnlockableContentStore(std::shared_ptr<framework::IIoService> ioService)
        : ioService_(std::move(ioService)) {}

    void InitializeStore(const std::string& name);
    bool HasId(const std::string& id) const { return contents_.contains(id); }
    bool Unlock(const std::string& id, UnlockSource source);
    void ClearAll();
    void RemoveSource(UnlockSource source);
    framework::Optional<UnlockableContent> Find(const std::string& id) const;
    std::shared_ptr<rx::IReadOnlyReactiveProperty<UnlockableContent>> LastUnlocked() const {
        return lastUnlockedContent_.AsReadOnly();
    }

private:
    // Writes `entries` and makes them the store's; raises and keeps the old entries when the write fails.
    void Replace(Entries entries);
    void KeepAside(const std::string& problem);

    rx::ReactiveProperty<UnlockableContent> lastUnlockedContent_;
    Entries contents_;
    std::string path_;
    // False while the file could be neither loaded nor kept aside.
    bool writable_ = true;

    DI_INJECT(ioService_)
    std::shared_ptr<framework::IIoService> ioService_;
};

template <class TMarker>
class AbstractUnlockableContentService : public IUnlockableContentService<TMarker>, public UnlockableContentStore {
public:
    using Contracts = di::Contracts<IUnlockableContentService<TMarker>>;

    void Initialize(const std::string& name) override { InitializeStore(name); }
    bool HasUnlockedContent(const std::string& id) const override { return HasId(id); }
    bool UnlockContent(const std::string& id, UnlockSource source) override { return Unlock(id, source); }
    void Clear() override { ClearAll(); }
    void RemoveBySource(UnlockSource source) override { RemoveSource(source); }
    framework::Optional<UnlockableContent> GetContent(const std::string& id) const override { return Find(id); }
    std::shared_ptr<rx::IReadOnlyReactiveProperty<UnlockableContent>> LastUnlockedContent() const override {
        return LastUnlocked();
    }

protected:
    AbstractUnlockableContentService() = default;
    explicit AbstractUnlockableContentService(std::shared_ptr<framework::IIoService> ioService)
        : UnlockableContentStore(std::move(ioService)) {}
};

// The level store, "unlocked-Levels.json".
class UnlockableLevelService final : public AbstractUnlockableContentService<UnlockableLevel> {
public:
    UnlockableLevelService() = default;
    explicit UnlockableLevelService(std::shared_ptr<framework::IIoService> ioService)
        : AbstractUnlockableContentService(std::move(ioService)) {}
};

// The category store, "unlocked-Categories.json".
class UnlockableCategoryService final : public AbstractUnlockableContentService<UnlockableCategory> {
public:
    UnlockableCategoryService() = default;
    explicit UnlockableCategoryService(std::shared_ptr<framework::IIoService> ioService)
        : AbstractUnlockableContentService(std::move(ioService)) {}
};

}  // namespace levels
