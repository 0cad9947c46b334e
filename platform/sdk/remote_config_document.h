#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

// A fetched document that cannot be used as a whole. The message names the position or the key at fault and
// never quotes a value.
class RemoteConfigDocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the server sent: one JSON object of keys to values.
struct RemoteConfigDocument {
    // Each value as text: a string as it is, a number as written in the document ("1.50", "2e3"), a boolean as
    // "true" or "false".
    std::map<std::string, std::string, std::less<>> Values;
    // Keys whose value is null, an object or an array: they are left out of Values, so such a key keeps
    // whatever value it had before, and the rest of the document still counts. In document order.
    std::vector<std::string> IgnoredKeys;

    bool operator==(const RemoteConfigDocument&) const = default;
};

// Reads a fetched document. RemoteConfigDocumentError when the text is not JSON, is not an object, holds a key
// twice or holds a number too large for a double.
RemoteConfigDocument ParseRemoteConfigDocument(std::string_view text);

}  // namespace sdk
