// Feeds arbitrary bytes to the translation table's reader and to the manager that loads it. Every input must end
// in records or in one of the documented errors; anything else (a crash, a sanitizer report, another exception)
// is a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/localization/csv_reader.h"
#include "data/localization/localization_manager.h"
#include "framework/exceptions.h"
#include "platform/engine/log.h"

namespace {

// Warnings about stray quotes would flood the run's output.
class DroppingSink final : public engine::ILogSink {
public:
    void Write(engine::LogLevel, std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static DroppingSink sink;
    static engine::ILogSink* const previous = engine::Log::SetSink(&sink);
    (void)previous;
    const std::string text(reinterpret_cast<const char*>(bytes), size);

    try {
        data::CsvReader reader(text);
        const std::size_t columns = reader.Header().Fields.size();
        data::CsvRecord record;
        while (reader.Read(record)) {
            if (record.Fields.size() != columns)
                __builtin_trap();  // the reader promised as many fields as the header
        }
    } catch (const data::CsvException&) {
    }

    try {
        data::LocalizationManager manager;
        manager.LoadFromString(text);
    } catch (const data::CsvException&) {
    } catch (const framework::ArgumentException&) {
        // a repeated language code or key
    }
    return 0;
}
