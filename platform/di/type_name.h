#pragma once

#include <string>
#include <typeinfo>

namespace di {

// The one way the program names types: the readable (demangled) full name, for error messages and the wiring map.
std::string TypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

// A type's own name without namespaces or template arguments' namespaces ("LevelService",
// "List<LevelConfigData>"), as the system's messages show it.
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string ShortTypeName() {
    return ShortTypeName(typeid(T));
}

}  // namespace di
