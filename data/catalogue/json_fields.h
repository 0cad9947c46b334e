#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Reading the catalogue's records member by member, as the JSON serialiser does by default: members are matched
// by name, members nobody asks for are ignored, and an absent member leaves the field empty. A member of the
// wrong type fails with JsonFieldError naming it, instead of being converted or cut to fit.

namespace data {

// A member that cannot be read into its field. `Path()` names it ("rcl", later "levels[2].rcl" once the
// reader of the enclosing object has added its own part).
class JsonFieldError : public std::runtime_error {
public:
    JsonFieldError(std::string path, std::string problem)
        : std::runtime_error(path + " " + problem), path_(std::move(path)), problem_(std::move(problem)) {}

    const std::string& Path() const noexcept { return path_; }
    const std::string& Problem() const noexcept { return problem_; }

    // The same problem, seen from the object that holds this member.
    JsonFieldError Within(std::string_view parent) const {
        std::string path(parent);
        if (!path_.empty() && path_.front() != '[')
            path += '.';
        path += path_;
        return JsonFieldError(std::move(path), problem_);
    }

private:
    std::string path_;
    std::string problem_;
};

namespace json_fields {

// "a text", "an array", "the number 2.5", ... for the problem texts.
template <class BasicJson>
std::string KindOf(const BasicJson& value) {
    if (value.is_number())
        return "the number " + value.dump();
    if (value.is_string())
        return "a text";
    if (value.is_boolean())
        return value.template get<bool>() ? "true" : "false";
    if (value.is_null())
        return "null";
    if (value.is_array())
        return "an array";
    if (value.is_object())
        return "an object";
    return std::string("a ") + value.type_name();
}

// The member `name` of `object`, or nullptr when it is absent. `object` must be a JSON object.
template <class BasicJson>
const BasicJson* Find(const BasicJson& object, std::string_view name) {
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace json_fields

// A text member; null reads as no text.
template <class BasicJson>
void ReadMember(const BasicJson& object, std::string_view name, std::string& field) {
    const BasicJson* value = json_fields::Find(object, name);
    if (value == nullptr || value->is_null()) {
        field.clear();
        return;
    }
    if (!value->is_string())
        throw JsonFieldError(std::string(name), "must be a text, not " + json_fields::KindOf(*value));
    field = value->template get<std::string>();
}

template <class BasicJson>
void ReadMember(const BasicJson& object, std::string_view name, bool& field) {
    const BasicJson* value = json_fields::Find(object, name);
    if (value == nullptr) {
        field = false;
        return;
    }
    if (!value->is_boolean())
        throw JsonFieldError(std::string(name), "must be true or false, not " + json_fields::KindOf(*value));
    field = value->template get<bool>();
}

// A 32-bit integer member. A number with a fraction, or one outside the 32-bit range, is refused rather than
// rounded or wrapped.
template <class BasicJson>
void ReadMember(const BasicJson& object, std::string_view name, std::int32_t& field) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    const BasicJson* value = json_fields::Find(object, name);
    if (value == nullptr) {
        field = 0;
        return;
    }
    const auto outOfRange = [&] {
        return JsonFieldError(std::string(name), "must be a 32-bit integer, and " + value->dump() + " is out of range");
    };
    if (value->is_number_unsigned()) {
        const auto number = value->template get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(kMax))
            throw outOfRange();
        field = static_cast<std::int32_t>(number);
        return;
    }
    if (value->is_number_integer()) {
        const auto number = value->template get<std::int64_t>();
        if (number < kMin || number > kMax)
            throw outOfRange();
        field = static_cast<std::int32_t>(number);
        return;
    }
    if (value->is_number_float()) {
        // 3.0 is the integer 3; 2.5 is not an integer at all.
        const double number = value->template get<double>();
        if (!std::isfinite(number) || std::trunc(number) != number)
            throw JsonFieldError(std::string(name), "must be a 32-bit integer, not " + value->dump());
        if (number < static_cast<double>(kMin) || number > static_cast<double>(kMax))
            throw outOfRange();
        field = static_cast<std::int32_t>(number);
        return;
    }
    throw JsonFieldError(std::string(name), "must be a 32-bit integer, not " + json_fields::KindOf(*value));
}

// A record member read with the record's own from_json; absent or null reads as the empty record.
template <class TRecord, class BasicJson>
void ReadRecordMember(const BasicJson& object, std::string_view name, TRecord& field) {
    const BasicJson* value = json_fields::Find(object, name);
    if (value == nullptr || value->is_null()) {
        field = TRecord{};
        return;
    }
    if (!value->is_object())
        throw JsonFieldError(std::string(name), "must be an object, not " + json_fields::KindOf(*value));
    try {
        from_json(*value, field);
    } catch (const JsonFieldError& error) {
        throw error.Within(name);
    }
}

}  // namespace data
