#include "platform/web/text_decoding.h"

#include <cstddef>
#include <cstdint>

namespace web {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::uint8_t Byte(std::string_view bytes, std::size_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

// The length of the well-formed UTF-8 sequence at `i`, or 0 with `consumed` set to the length of the maximal
// malformed part, which one replacement character stands for.
std::size_t SequenceAt(std::string_view bytes, std::size_t i, std::size_t& consumed) {
    const std::uint8_t lead = Byte(bytes, i);
    consumed = 1;
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= bytes.size())
            return 0;
        const std::uint8_t next = Byte(bytes, i + k);
        const std::uint8_t min = k == 1 ? low : 0x80;
        const std::uint8_t max = k == 1 ? high : 0xBF;
        if (next < min || next > max)
            return 0;
        consumed = k + 1;
    }
    return length;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t consumed = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = SequenceAt(bytes, i, consumed);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

template <bool BigEndian>
char32_t Unit16(std::string_view bytes, std::size_t i) {
    const char32_t a = Byte(bytes, i);
    const char32_t b = Byte(bytes, i + 1);
    return BigEndian ? (a << 8 | b) : (b << 8 | a);
}

template <bool BigEndian>
std::string DecodeUtf16(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t unit = Unit16<BigEndian>(bytes, i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t trail = Unit16<BigEndian>(bytes, i + 2);
            if (trail >= 0xDC00 && trail <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
    }
    if (i < bytes.size())
        AppendUtf8(out, kReplacement);  // an odd byte at the end
    return out;
}

template <bool BigEndian>
std::string DecodeUtf32(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 3 < bytes.size(); i += 4) {
        char32_t c = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char32_t b = Byte(bytes, i + (BigEndian ? k : 3 - k));
            c = c << 8 | b;
        }
        const bool valid = c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        AppendUtf8(out, valid ? c : kReplacement);
    }
    if (i < bytes.size())
        AppendUtf8(out, kReplacement);
    return out;
}

bool StartsWith(std::string_view bytes, std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
}

}  // namespace

std::string DecodeUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    std::size_t consumed = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = SequenceAt(bytes, i, consumed);
        if (length == 0) {
            AppendUtf8(out, kReplacement);
            i += consumed;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string DecodeUnicodeText(std::string_view bytes) {
    using namespace std::string_view_literals;
    // UTF-32 little-endian starts like UTF-16 little-endian, so it is tested first.
    if (StartsWith(bytes, "\xFF\xFE\x00\x00"sv))
        return DecodeUtf32<false>(bytes.substr(4));
    if (StartsWith(bytes, "\x00\x00\xFE\xFF"sv))
        return DecodeUtf32<true>(bytes.substr(4));
    if (StartsWith(bytes, "\xFF\xFE"sv))
        return DecodeUtf16<false>(bytes.substr(2));
    if (StartsWith(bytes, "\xFE\xFF"sv))
        return DecodeUtf16<true>(bytes.substr(2));
    if (StartsWith(bytes, "\xEF\xBB\xBF"sv))
        return DecodeUtf8(bytes.substr(3));
    return DecodeUtf8(bytes);
}

}  // namespace web
