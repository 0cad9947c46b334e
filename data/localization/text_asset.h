#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/object.h"

namespace data {

// A text file shipped among the read-only assets, read whole, as an engine hands out a text asset. An asset whose
// file could not be read still exists, so that whoever uses it can report the file and the reason instead of the
// whole scene failing to load.
class TextAsset : public engine::Object {
public:
    TextAsset(std::string name, std::string text);

    // The UTF-8 text of `relativePath` inside the read-only assets folder; the name is the relative path. A file
    // that is missing or unreadable, or a path that would leave the folder, gives an unreadable asset.
    static std::shared_ptr<TextAsset> Load(std::string_view relativePath);
    static std::shared_ptr<TextAsset> Unreadable(std::string name, std::string reason);

    // The file the text came from, as named inside the assets folder.
    const std::string& Name() const { return name_; }
    // The whole text; empty for an unreadable asset.
    const std::string& Text() const { return text_; }
    // Why the file could not be read; none when it was.
    const std::optional<std::string>& ReadError() const { return readError_; }

private:
    std::string name_;
    std::string text_;
    std::optional<std::string> readError_;
};

}  // namespace data
