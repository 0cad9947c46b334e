/*
 * Turns the text of a fetched JSON document into a flat map of keys to text, plus a list of the
 * keys it passed over. ParseRemoteConfigDocument hands the text to the JSON library's event
 * parser, which calls a DocumentReader for each key, value and bracket. The reader tracks the
 * nesting depth and the current top-level key, and files a value only at depth 1. A callback that
 * returns false stops the parse, and the message it left in the reader becomes the text of the
 * exception.
 */
#include "platform/sdk/remote_config_document.h"

#include <cstdint>
#include <exception>
#include <set>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace sdk {

namespace {

// Keys are names, not secrets, but may hold anything: quote and escape them for messages.
std::string Quoted(const std::string& key) {
    // dump throws on text that is not UTF-8, but the keys passed here came through the parser,
    // which has already refused such text.
    return nlohmann::json(key).dump();
}

// Reads the top-level object event by event, so that each number keeps the text it was written with.
class DocumentReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    RemoteConfigDocument document;
    std::string error;

    bool null() override { return Ignore(); }
    bool boolean(bool value) override { return Store(value ? "true" : "false"); }
    bool number_integer(number_integer_t value) override { return Store(std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Store(std::to_string(value)); }
    // An integer beyond 64 bits arrives here too, so its digits survive as text although the
    // double would round them.
    bool number_float(number_float_t, const string_t& text) override { return Store(text); }
    bool string(string_t& value) override { return Store(value); }
    bool binary(binary_t&) override { return Fail("The remote configuration document is not a JSON object"); }

    bool start_object(std::size_t) override { return Open(true); }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_array() override {
        --depth_;
        return true;
    }

    bool key(string_t& key) override {
        if (depth_ != 1)
            return true;
        // seen_ holds the ignored keys as well, so {"a": null, "a": 1} is refused; a look into
        // Values alone would miss it.
        if (seen_.count(key) != 0)
            return Fail(fmt::format("The remote configuration document holds the key {} more than once", Quoted(key)));
        seen_.insert(key);
        key_ = key;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& problem) override {
        // The library's own message quotes the text it read; only the position is kept.
        if (problem.id == 406) {
            error = fmt::format("The remote configuration document holds a number too large to read (at byte {})",
                                position);
        } else {
            error = fmt::format("The remote configuration document is not valid JSON (at byte {})", position);
        }
        return false;
    }

private:
    bool Open(bool object) {
        if (depth_ == 0 && !topLevelOpened_ && object) {
            topLevelOpened_ = true;
            depth_ = 1;
            return true;
        }
        if (depth_ == 0)
            return Fail("The remote configuration document is not a JSON object");
        // The key is filed before the depth rises, because Ignore goes by the depth. In {"a":
        // {"b": 1}, "c": 2} the inner object takes the depth from 1 to 2, "b" and its 1 are passed
        // over, and the result is c = "2" with "a" ignored.
        if (depth_ == 1)
            Ignore();
        ++depth_;
        return true;
    }

    bool Store(std::string text) {
        if (depth_ == 0)
            return Fail("The remote configuration document is not a JSON object");
        if (depth_ == 1)
            document.Values.emplace(key_, std::move(text));
        return true;
    }

    bool Ignore() {
        if (depth_ == 0)
            return Fail("The remote configuration document is not a JSON object");
        if (depth_ == 1)
            document.IgnoredKeys.push_back(key_);
        return true;
    }

    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }

    int depth_ = 0;
    bool topLevelOpened_ = false;
    std::string key_;
    std::set<std::string> seen_;
};

}  // namespace

RemoteConfigDocument ParseRemoteConfigDocument(std::string_view text) {
    DocumentReader reader;
    bool parsed = false;
    try {
        parsed = nlohmann::json::sax_parse(text, &reader);
    } catch (const std::exception&) {
        // The reader reports through its return values; anything thrown is the library's own refusal.
        throw RemoteConfigDocumentError("The remote configuration document is not valid JSON");
    }
    if (!parsed) {
        throw RemoteConfigDocumentError(reader.error.empty() ? "The remote configuration document is not valid JSON"
                                                             : reader.error);
    }
    // A member of a local is not moved on return by itself; without std::move the map and the list
    // would be copied.
    return std::move(reader.document);
}

}  // namespace sdk
