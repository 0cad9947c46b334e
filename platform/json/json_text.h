#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json/json_fields.h"

// Reading JSON text whose content must stay out of messages. The library's own parse errors quote the text they
// read ("last read: '…'"), which may be a secret of a configuration file or a player's save; these name the line,
// the column and the member being read instead.

namespace json {

// A text that is not JSON. Line() and Column() count from 1; Path() is the member being read when the text broke
// off, in the field reader's notation (`levels[2].id`; empty at the top level); Reason() is the library's
// description without any of the text.
class SyntaxError : public std::runtime_error {
public:
    SyntaxError(std::size_t line, std::size_t column, std::string path, std::string reason);

    std::size_t Line() const noexcept { return line_; }
    std::size_t Column() const noexcept { return column_; }
    const std::string& Path() const noexcept { return path_; }
    const std::string& Reason() const noexcept { return reason_; }

private:
    std::size_t line_;
    std::size_t column_;
    std::string path_;
    std::string reason_;
};

namespace text_detail {

// One open object or array, and where inside it the reader is.
struct Level {
    bool isObject = false;
    std::string key;  // the last member name read in an object
    bool hasKey = false;
    std::size_t count = 0;  // elements begun so far in an array
};

// The path of the position `levels` describe.
std::string PathOf(const std::vector<Level>& levels);

[[noreturn]] void Raise(std::string_view text, std::size_t position, const std::vector<Level>& levels,
                        const nlohmann::detail::exception& error);
[[noreturn]] void RaiseUnknown(std::string_view text, std::size_t position, const std::vector<Level>& levels);

// Builds the value as the library's own parser does (a repeated member keeps its last value), tracking the path.
template <class BasicJson>
class DomBuilder final : public nlohmann::json_sax<BasicJson> {
public:
    using Base = nlohmann::json_sax<BasicJson>;
    using typename Base::binary_t;
    using typename Base::number_float_t;
    using typename Base::number_integer_t;
    using typename Base::number_unsigned_t;
    using typename Base::string_t;

    explicit DomBuilder(std::string_view text) : text_(text) {}

    BasicJson& Root() { return root_; }

    bool null() override { return Add(BasicJson(nullptr)); }
    bool boolean(bool value) override { return Add(BasicJson(value)); }
    bool number_integer(number_integer_t value) override { return Add(BasicJson(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Add(BasicJson(value)); }
    bool number_float(number_float_t value, const string_t&) override { return Add(BasicJson(value)); }
    bool string(string_t& value) override { return Add(BasicJson(std::move(value))); }
    bool binary(binary_t& value) override { return Add(BasicJson(std::move(value))); }

    bool start_object(std::size_t) override { return Open(BasicJson::object(), true); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(BasicJson::array(), false); }
    bool end_array() override { return Close(); }

    bool key(string_t& name) override {
        Level& level = levels_.back();
        level.key = name;
        level.hasKey = true;
        slot_ = &(*containers_.back())[name];
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override {
        Raise(text_, position, levels_, error);
    }

    [[noreturn]] void Unknown(std::size_t position) const { RaiseUnknown(text_, position, levels_); }

private:
    BasicJson* Place(BasicJson&& value) {
        if (containers_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        BasicJson& container = *containers_.back();
        if (container.is_array()) {
            ++levels_.back().count;
            container.push_back(std::move(value));
            return &container.back();
        }
        *slot_ = std::move(value);
        return slot_;
    }

    bool Add(BasicJson&& value) {
        Place(std::move(value));
        return true;
    }

    bool Open(BasicJson&& value, bool isObject) {
        containers_.push_back(Place(std::move(value)));
        Level level;
        level.isObject = isObject;
        levels_.push_back(std::move(level));
        return true;
    }

    bool Close() {
        containers_.pop_back();
        levels_.pop_back();
        return true;
    }

    std::string_view text_;
    BasicJson root_;
    // Only the innermost container grows while it is open, so the pointers to the outer ones stay valid.
    std::vector<BasicJson*> containers_;
    std::vector<Level> levels_;
    BasicJson* slot_ = nullptr;
};

}  // namespace text_detail

// The JSON value of `text`, as BasicJson::parse gives it; a text that is not JSON raises SyntaxError.
template <AnyJson BasicJson = nlohmann::json>
BasicJson ParseText(std::string_view text) {
    text_detail::DomBuilder<BasicJson> builder(text);
    bool parsed = false;
    try {
        parsed = BasicJson::sax_parse(text, &builder);
    } catch (const SyntaxError&) {
        throw;
    } catch (const nlohmann::detail::exception&) {
        builder.Unknown(text.size());
    }
    if (!parsed)
        builder.Unknown(text.size());
    return std::move(builder.Root());
}

}  // namespace json
