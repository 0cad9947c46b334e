// Feeds an arbitrary fetched document through the SDK and reads every key of the game's table with every type
// its built-in value reads as. No read may fail, and a key the document leaves out, or any key while the gate
// is closed, must read exactly as its built-in value.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/remote_config/config_values_service.h"
#include "data/remote_config/remote_config_default_values_service.h"
#include "framework/config_assets.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_application.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/rx/rx.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/remote_config_document.h"

namespace {

using Reading = std::variant<std::string, std::int64_t, std::int32_t, double, bool>;
using Getter = std::function<Reading(data::ConfigValuesService&, std::string_view)>;

// Harness and the fuzz loop both walk this list by position, so a reading stored under index g
// must be compared with the result of the same getter. A new type goes here alone, and both sides
// pick it up.
const std::vector<Getter>& Getters() {
    static const std::vector<Getter> getters = {
        [](data::ConfigValuesService& s, std::string_view k) -> Reading { return s.GetStringValue(k); },
        [](data::ConfigValuesService& s, std::string_view k) -> Reading { return s.GetLongValue(k); },
        [](data::ConfigValuesService& s, std::string_view k) -> Reading { return s.GetIntValue(k); },
        [](data::ConfigValuesService& s, std::string_view k) -> Reading { return s.GetDoubleValue(k); },
        [](data::ConfigValuesService& s, std::string_view k) -> Reading { return s.GetBoolValue(k); },
    };
    return getters;
}

// Answers with the document at once.
class DocumentFetcher final : public sdk::IRemoteConfigFetcher {
public:
    explicit DocumentFetcher(std::string document) : document_(std::move(document)) {}
    rx::Observable<std::string> Fetch(const std::string&) override { return rx::Return(document_); }

private:
    std::string document_;
};

// Drops every message for as long as Harness keeps it installed as the log sink.
class SilentLog final : public engine::ILogSink {
public:
    void Write(engine::LogLevel, std::string_view) override {}
};

// Member order matters: log holds on to silent, so silent is declared first and destroyed last.
// The constructor body runs once all members exist, which lets it read defaults and fill builtIn.
struct Harness {
    SilentLog silent;
    engine::ScopedLogSink log{silent};
    engine::ScopedApplicationVersion version{"1.0"};
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    std::shared_ptr<data::RemoteConfigDefaultValuesService> defaults =
        std::make_shared<data::RemoteConfigDefaultValuesService>("https://bundles.test/");
    // Per key, per getter: the built-in reading, or nothing when the built-in value does not read as that type.
    std::vector<std::vector<std::optional<Reading>>> builtIn;

    // Takes the reference readings through the same service class the fuzz loop uses, over an SDK
    // that has fetched nothing. What comes back is therefore what a key reads as without a
    // document.
    Harness() {
        auto remote = std::make_shared<sdk::RemoteConfig>(std::make_shared<DocumentFetcher>("{}"));
        data::ConfigValuesService service(defaults, remote);
        for (const auto& [key, value] : defaults->DefaultsValues()) {
            // One row per table entry, in the table's own order, which is how the fuzz loop finds
            // the row again by counting.
            auto& readings = builtIn.emplace_back();
            for (const auto& get : Getters()) {
                try {
                    readings.emplace_back(get(service, key));
                } catch (const std::exception&) {
                    // An empty slot keeps the later getters at their positions when this one
                    // throws.
                    readings.emplace_back(std::nullopt);
                }
            }
        }
    }
};

// Aborts in release builds too, where assert may be compiled out; libFuzzer reports the abort as a
// crash and keeps the input.
void Check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    // Built on the first input and kept for the whole run. The SDK instance and the service below
    // are new for each input, so no fetched document carries over to the next one.
    static Harness harness;
    // The length is passed explicitly, so zero bytes inside the input stay part of the document.
    const std::string document(reinterpret_cast<const char*>(bytes), size);

    // Parsing the document directly gives the expected outcome of the fetch: empty means it must
    // be refused. Only the parser's own error type is caught, so any other exception ends the run.
    std::optional<sdk::RemoteConfigDocument> parsed;
    try {
        parsed = sdk::ParseRemoteConfigDocument(document);
    } catch (const sdk::RemoteConfigDocumentError&) {
    }

    auto remote = std::make_shared<sdk::RemoteConfig>(std::make_shared<DocumentFetcher>(document),
                                                      sdk::RemoteConfigSettings{"https://fuzz.test/values.json"});
    data::ConfigValuesService service(harness.defaults, remote);
    service.InitializeDefaultValue();
    bool succeeded = false;
    bool failed = false;
    auto subscription =
        remote->FetchAsync(std::chrono::nanoseconds::zero())
            .Subscribe([&](const rx::Unit&) { succeeded = true; }, [&](std::exception_ptr) { failed = true; });
    harness.loop.Step(std::chrono::milliseconds(1));
    // Exactly one callback must have run by the end of this single step; equal flags mean no
    // answer or two.
    Check(succeeded != failed);
    Check(succeeded == parsed.has_value());
    // The SDK instance is new, so there is something to activate exactly when this fetch
    // succeeded.
    Check(remote->Activate() == succeeded);

    const bool remoteValues = service.UseRemoteValues();
    std::size_t index = 0;
    for (const auto& [key, value] : harness.defaults->DefaultsValues()) {
        const bool sent = parsed && parsed->Values.count(key) != 0;
        for (std::size_t g = 0; g < Getters().size(); ++g) {
            const auto& expected = harness.builtIn[index][g];
            if (!expected)
                continue;
            // The read is made even for a key the document sent: its value cannot be predicted
            // here, but an exception would escape and end the run.
            const Reading reading = Getters()[g](service, key);
            if (!remoteValues || !sent)
                Check(reading == *expected);
        }
        // Advances once per table entry, whatever the inner loop skipped, to stay on the matching
        // row of builtIn.
        ++index;
    }
    // Keys only the server knows read as text while the gate is open, and are missing otherwise.
    if (parsed) {
        for (const auto& [key, text] : parsed->Values) {
            if (harness.defaults->DefaultsValues().ContainsKey(key))
                continue;
            try {
                // A read that returns while the gate is closed fails here as well, even if the
                // text matches.
                Check(service.GetStringValue(key) == text && remoteValues);
            } catch (const framework::KeyNotFoundException&) {
                Check(!remoteValues);
            }
        }
    }
    return 0;
}
