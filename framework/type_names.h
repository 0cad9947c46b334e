#pragma once

#include <string>
#include <typeinfo>

namespace framework {

// A type's own name without namespaces or template arguments' namespaces ("LevelService",
// "List<LevelConfigData>"), as the system's messages show it.
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string ShortTypeName() {
    return ShortTypeName(typeid(T));
}

}  // namespace framework
