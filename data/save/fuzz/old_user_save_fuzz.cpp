// Fuzzes the reader of the older save file, "userSaveData.json", whose per-level record is the money gained.
//
// Any text either reads as a save, reads as nothing, or is refused with UserSaveDataFormatException; nothing
// else may escape, and nothing may crash. A save that reads is written back to a text that reads as the same
// save again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "data/save/user_save_data_json.h"
#include "platform/engine/testing/scoped_log.h"

namespace {

// The warnings for entries left out would only slow the runs down.
class SilentSink final : public engine::ILogSink {
public:
    void Write(engine::LogLevel, std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static SilentSink sink;
    static const engine::ScopedLogSink silenced(sink);
    using Json = data::UserSaveDataJson<float>;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);

    std::shared_ptr<Json::Save> save;
    try {
        save = Json::Parse(text, "userSaveData.json");
    } catch (const data::UserSaveDataFormatException&) {
        return 0;
    }
    if (!save)
        return 0;

    const std::string written = Json::Serialize(*save);
    const auto again = Json::Parse(written, "rewritten userSaveData.json");
    if (!again || Json::Serialize(*again) != written)
        std::abort();
    return 0;
}
