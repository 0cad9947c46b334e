// Feeds arbitrary bytes to the reader of the advertising SDK's impression records. Every input must give
// parameters or an ImpressionFormatError; anything else (a crash, a sanitizer report, another exception) is a
// finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/analytics/impression_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    try {
        (void)ads::ImpressionParameters(text);
    } catch (const ads::ImpressionFormatError&) {
    }
    return 0;
}
