#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// A JSON value that does not convert, with the JSON pointer of the field that failed ("" for the whole value).
class JsonFieldError : public std::runtime_error {
public:
    JsonFieldError(std::string pointer, std::string reason);
    const std::string& Pointer() const { return pointer_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string pointer_;
    std::string reason_;
};

namespace json_detail {
// Called inside a catch block: raises the exception being handled again as a JsonFieldError
// whose pointer starts with `token` (an object key or an array index).
[[noreturn]] void RethrowInside(std::string_view token);
[[noreturn]] void RethrowInside(std::size_t index);
[[noreturn]] void NotAn(std::string_view expected, const nlohmann::json& j);
[[noreturn]] void Missing(std::string_view key);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
// Its elements are not addressable; the library's own conversion serves.
template <class A>
struct IsVector<std::vector<bool, A>> : std::false_type {};
}  // namespace json_detail

// Converts `j` into `out` with the type's from_json. Lists convert element by element, so that a failing
// element is named by its index.
template <class T>
void ReadValue(const nlohmann::json& j, T& out) {
    if constexpr (json_detail::IsVector<T>::value) {
        if (!j.is_array())
            json_detail::NotAn("array", j);
        T list;
        list.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                ReadValue(j[i], list.emplace_back());
            } catch (...) {
                json_detail::RethrowInside(i);
            }
        }
        out = std::move(list);
    } else {
        j.get_to(out);
    }
}

// For from_json functions: reads the member `key` of the object `j` into `out`. A missing member or a
// value that does not convert raises JsonFieldError naming the member's path.
template <class T>
void ReadField(const nlohmann::json& j, std::string_view key, T& out) {
    if (!j.is_object())
        json_detail::NotAn("object", j);
    const auto it = j.find(std::string(key));
    if (it == j.end())
        json_detail::Missing(key);
    try {
        ReadValue(*it, out);
    } catch (...) {
        json_detail::RethrowInside(key);
    }
}

// The same, except that a missing member leaves `out` as it is (its default).
template <class T>
void ReadOptionalField(const nlohmann::json& j, std::string_view key, T& out) {
    if (!j.is_object())
        json_detail::NotAn("object", j);
    if (j.contains(std::string(key)))
        ReadField(j, key, out);
}

// An asset file that cannot be read or converted. File() is its full path; Field() the JSON pointer of the
// failing field, empty when the failure concerns the whole file.
class DataAssetError : public std::runtime_error {
public:
    DataAssetError(std::string file, std::string field, std::string reason);
    const std::string& File() const { return file_; }
    const std::string& Field() const { return field_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string file_;
    std::string field_;
    std::string reason_;
};

// Settings made for the game are JSON files in the read-only assets folder, converted by each type's from_json.
class DataAssets {
public:
    // The full path of an asset; refuses a path that would leave the folder (PathRefusedError).
    static std::string FullPath(std::string_view relativePath);

    // The parsed JSON of the asset file.
    static nlohmann::json ReadJson(std::string_view relativePath);

    // A fresh T read from the asset file.
    template <class T>
    static T Read(std::string_view relativePath) {
        const std::string file = FullPath(relativePath);
        const nlohmann::json j = ParseFile(file);
        T value{};
        try {
            ReadValue(j, value);
        } catch (...) {
            RethrowForFile(file);
        }
        return value;
    }

    // The one shared T of the asset file, read on first use; every later call for the same file and
    // type returns the same instance, as an engine shares a loaded asset.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view relativePath) {
        const std::string file = FullPath(relativePath);
        return std::static_pointer_cast<T>(
            Cached(typeid(T), file, [&] { return std::make_shared<T>(Read<T>(relativePath)); }));
    }

    // Forgets the shared instances; those already handed out stay valid.
    static void ClearCache();

private:
    static nlohmann::json ParseFile(const std::string& file);
    [[noreturn]] static void RethrowForFile(const std::string& file);
    static std::shared_ptr<void> Cached(std::type_index type, const std::string& file,
                                        const std::function<std::shared_ptr<void>()>& make);
};

}  // namespace engine
