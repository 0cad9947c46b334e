#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "platform/json/json_fields.h"

namespace engine {

// An asset file that cannot be read or converted. File() is its full path; Field() the path of the failing
// field (json::FieldError's notation, such as `avatars[1].model`), empty when the failure concerns the whole file.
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

// Settings made for the game are JSON files in the read-only assets folder, converted by json::ReadValue (records
// by their from_json, which reads its members with json::ReadMember).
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
            json::ReadValue(j, value);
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
