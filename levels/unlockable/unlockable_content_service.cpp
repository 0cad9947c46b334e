/*
 * Keeps unlocked content in memory and mirrors it in one JSON file per store. InitializeStore
 * fixes the path and passes the file's text through Parse, with KeepAside as the way out when
 * reading or parsing fails. Unlock, ClearAll and RemoveSource each build a complete new set of
 * entries and hand it to Replace, which writes the file and then swaps contents_. The path must
 * therefore be set by InitializeStore before the first change, while lookups simply read
 * contents_.
 */
#include "levels/unlockable/unlockable_content_service.h"

#include <exception>
#include <utility>

#include <fmt/format.h>

#include "framework/exceptions.h"
#include "platform/engine/log.h"
#include "platform/engine/paths.h"
#include "platform/json/json_fields.h"
#include "platform/json/json_text.h"

namespace levels {

namespace {

// An entry as it stands in the file. The source stays a plain number here, so a number without a
// named UnlockSource still loads.
struct ContentRecord {
    std::string Id;
    std::int32_t UnlockSource = 0;
};

// Both members are required, so a single entry lacking one fails the whole file instead of being
// skipped.
void from_json(const nlohmann::json& json, ContentRecord& record) {
    json::ReadMember(json, "Id", record.Id, json::Required);
    json::ReadMember(json, "UnlockSource", record.UnlockSource, json::Required);
}

}  // namespace

std::string UnlockableContentStore::PathOf(const std::string& name) {
    return engine::Paths::Join(engine::Paths::PersistentDataFolder(), "unlocked-" + name + ".json");
}

std::string UnlockableContentStore::Serialize(const Entries& entries) {
    auto array = nlohmann::ordered_json::array();
    for (const auto& [id, content] : entries) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        entry["Id"] = content.Id;
        entry["UnlockSource"] = static_cast<std::int32_t>(content.UnlockSource);
        array.push_back(std::move(entry));
    }
    return array.dump();
}

UnlockableContentStore::Entries UnlockableContentStore::Parse(std::string_view text, const std::string& path) {
    std::vector<ContentRecord> records;
    try {
        const nlohmann::json json = json::ParseText(text);
        if (!json.is_array())
            throw UnlockStoreFormatError(fmt::format("the text is {}, not a JSON array", json::KindOf(json)));
        json::ReadValue(json, records);
    } catch (const json::SyntaxError& error) {
        // Both JSON errors become UnlockStoreFormatError because InitializeStore catches only that
        // and IoException; another type would escape Initialize.
        throw UnlockStoreFormatError(error.what());
    } catch (const json::FieldError& error) {
        throw UnlockStoreFormatError(error.what());
    }
    Entries entries;
    for (std::size_t i = 0; i < records.size(); ++i) {
        ContentRecord& record = records[i];
        // A skipped entry stays in the file until the next Replace, which rewrites the file from
        // contents_ and so drops it.
        if (record.Id.empty()) {
            engine::Log::Warning(fmt::format("The unlock store \"{}\" has an entry without id at [{}]; it is skipped",
                                             engine::Printable(path), i));
            continue;
        }
        if (entries.contains(record.Id)) {
            engine::Log::Warning(fmt::format("The unlock store \"{}\" repeats an id at [{}]; the first entry is kept",
                                             engine::Printable(path), i));
            continue;
        }
        // The cast checks no range: 99 is kept as 99 and Serialize writes 99 back.
        entries.Set(record.Id, UnlockableContent{record.Id, static_cast<UnlockSource>(record.UnlockSource)});
    }
    return entries;
}

void UnlockableContentStore::InitializeStore(const std::string& name) {
    path_ = PathOf(name);
    writable_ = true;
    if (!ioService_->FileExists(path_))
        return;
    try {
        contents_ = Parse(ioService_->ReadFile(path_), path_);
    } catch (const framework::IoException& error) {
        KeepAside(error.what());
    } catch (const UnlockStoreFormatError& error) {
        KeepAside(error.what());
    }
}

void UnlockableContentStore::KeepAside(const std::string& problem) {
    contents_ = Entries{};
    std::string copy = path_ + ".corrupt";
    // Tries ".corrupt", then ".corrupt.1" up to ".corrupt.1000".
    for (int n = 1; ioService_->FileExists(copy) && n <= 1000; ++n)
        copy = fmt::format("{}.corrupt.{}", path_, n);
    try {
        // The loop can also end on a taken name, once ".corrupt.1000" exists. The throw goes to
        // the catch below, so no earlier copy is replaced.
        if (ioService_->FileExists(copy))
            throw std::runtime_error("every name for a copy is taken");
        ioService_->MoveFile(path_, copy);
    } catch (const std::exception& error) {
        // From here on Replace throws before it reaches the file.
        writable_ = false;
        engine::Log::Error(fmt::format(
            "The unlock store \"{}\" is corrupted ({}) and cannot be kept aside ({}); the store starts empty and "
            "leaves the file alone",
            engine::Printable(path_), problem, error.what()));
        return;
    }
    engine::Log::Error(
        fmt::format("The unlock store \"{}\" is corrupted ({}); it is kept as \"{}\" and the store "
                    "starts empty",
                    engine::Printable(path_), problem, engine::Printable(copy)));
}

void UnlockableContentStore::Replace(Entries entries) {
    if (path_.empty())
        throw framework::InvalidOperationException("The unlock store is used before Initialize");
    if (!writable_) {
        throw framework::InvalidOperationException(
            fmt::format("The unlock store \"{}\" could not be loaded or kept aside, so it is not written over",
                        engine::Printable(path_)));
    }
    // The write must come first: if it throws, contents_ still matches the last successful state.
    ioService_->WriteDataToFile(Serialize(entries), path_);
    contents_ = std::move(entries);
}

bool UnlockableContentStore::Unlock(const std::string& id, UnlockSource source) {
    if (contents_.contains(id))
        return false;
    // The change is made on a copy, since Replace may throw and contents_ must then be unchanged.
    Entries next = contents_;
    const UnlockableContent content{id, source};
    next.Set(id, content);
    Replace(std::move(next));
    // Set after Replace, so a subscriber that looks into the store or its file already finds the
    // entry.
    lastUnlockedContent_.SetValue(content);
    return true;
}

void UnlockableContentStore::ClearAll() {
    Replace(Entries{});
}

void UnlockableContentStore::RemoveSource(UnlockSource source) {
    Entries kept;
    for (const auto& [id, content] : contents_) {
        if (content.UnlockSource != source)
            kept.Set(id, content);
    }
    // Writes even when no entry had the source.
    Replace(std::move(kept));
}

framework::Optional<UnlockableContent> UnlockableContentStore::Find(const std::string& id) const {
    const auto found = contents_.find(id);
    if (found == contents_.end())
        return framework::Optionals::Empty<UnlockableContent>();
    return framework::Optionals::Of(found->second);
}

}  // namespace levels
