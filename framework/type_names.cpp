/*
 * Shortens a runtime type's full name by dropping namespaces and enclosing classes, inside
 * template arguments too: a::B<c::D>* becomes B<D>*.
 */
#include "framework/type_names.h"

#include "platform/di/type_name.h"

namespace framework {

std::string ShortTypeName(const std::type_info& type) {
    std::string full = di::TypeName(type);
    // Must go before the scan, which splits at spaces: a::(anonymous namespace)::B would otherwise
    // end up as "(anonymous B". Compilers spell this namespace in different ways, hence two
    // patterns.
    for (const std::string anonymous : {"(anonymous namespace)::", "{anonymous}::"}) {
        for (auto at = full.find(anonymous); at != std::string::npos; at = full.find(anonymous)) {
            full.erase(at, anonymous.size());
        }
    }
    // Drop every qualifier: keep what follows the last "::" of each name, inside template arguments too.
    std::string result;
    std::string word;
    for (std::size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            // What was gathered so far turned out to be a qualifier, so it is thrown away.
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

}  // namespace framework
