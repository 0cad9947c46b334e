#pragma once

#include <string>
#include <string_view>

namespace web {

// Bytes read as UTF-8 text. Valid UTF-8 comes back unchanged (a leading byte-order mark included); each
// malformed sequence becomes one U+FFFD replacement character, so the result is always valid UTF-8.
std::string DecodeUtf8(std::string_view bytes);

// Bytes of a stored text file as UTF-8 text: UTF-8 unless the bytes start with the byte-order mark of another
// Unicode encoding (UTF-16 or UTF-32, either byte order), which is then decoded. The mark itself is dropped,
// a UTF-8 one too. Malformed input becomes U+FFFD as in DecodeUtf8.
std::string DecodeUnicodeText(std::string_view bytes);

}  // namespace web
