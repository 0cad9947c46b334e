/*
 * Turns a std::type_info into readable text: the full demangled name, or a short form cut from it
 * by dropping qualifiers.
 */
#include "platform/di/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace di {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    // Falls back to the raw name.
    if (status != 0 || !demangled)
        return type.name();
    return demangled.get();
}

std::string ShortTypeName(const std::type_info& type) {
    std::string full = TypeName(type);
    // Removed first, because the space inside the marker would otherwise end a word below and
    // leave "(anonymous" in the result.
    for (const std::string anonymous : {"(anonymous namespace)::", "{anonymous}::"}) {
        for (auto at = full.find(anonymous); at != std::string::npos; at = full.find(anonymous)) {
            full.erase(at, anonymous.size());
        }
    }
    // Drop every qualifier: keep what follows the last "::" of each name, inside template arguments too.
    std::string result;
    std::string word;
    // For example, "a::B<c::D>" becomes "B<D>": each "::" discards the word before it, each
    // separator keeps it.
    for (std::size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            word.clear();
            ++i;
            continue;
        }
        if (c == '<' || c == '>' || c == ',' || c == ' ' || c == '*' || c == '&') {
            result += word;
            word.clear();
            result += c;
            continue;
        }
        word += c;
    }
    result += word;
    return result;
}

}  // namespace di
