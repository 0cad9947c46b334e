#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/optional.h"
#include "platform/rx/subject.h"

namespace levels {

// How a level or a category was unlocked; stored as its number.
enum class UnlockSource : std::int32_t {
    RewardedAd = 4,
    CompletedLevels = 5,
    SoftCurrency = 6,
};

// One entry of an unlock store. The empty entry (no id, source 0) is what a store announces before its first
// unlock of the run.
struct UnlockableContent {
    std::string Id;
    levels::UnlockSource UnlockSource{};

    bool operator==(const UnlockableContent&) const = default;
};

// Markers that tell the two stores apart in the container.
struct UnlockableLevel {};
struct UnlockableCategory {};

// A persisted set of unlocked ids, one JSON file per kind of content ("unlocked-Levels.json",
// "unlocked-Categories.json" in the persistent data folder).
template <class TMarker>
class IUnlockableContentService {
public:
    virtual ~IUnlockableContentService() = default;

    // Names the store file ("unlocked-" + name + ".json") and loads it. A missing file is an empty store; a file
    // that is not a store is kept aside as "<file>.corrupt" and the store starts empty.
    virtual void Initialize(const std::string& name) = 0;
    // Exact, case-sensitive match.
    virtual bool HasUnlockedContent(const std::string& id) const = 0;
    // Adds the entry unless the id is there already; true when added. The file is written before the entry is
    // announced on LastUnlockedContent. A failed write raises the write's error and leaves the store as it was,
    // so the caller knows that nothing was unlocked.
    virtual bool UnlockContent(const std::string& id, UnlockSource source) = 0;
    // Empties the store and writes the file; a failed write raises and leaves the store as it was.
    virtual void Clear() = 0;
    // Removes every entry of that source and writes the file; LastUnlockedContent is not changed. A failed write
    // raises and leaves the store as it was.
    virtual void RemoveBySource(UnlockSource source) = 0;
    virtual framework::Optional<UnlockableContent> GetContent(const std::string& id) const = 0;
    // The entry most recently added in this run; the empty entry until then. Replays its value to a new
    // subscriber.
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<UnlockableContent>> LastUnlockedContent() const = 0;
};

}  // namespace levels
