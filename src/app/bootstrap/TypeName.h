#pragma once

#include <string>
#include <typeinfo>

namespace app {

// Readable names of types for log lines.
class TypeName {
public:
    // With namespaces ("Kavo::Navigation::Routing::StartMatchAction").
    static std::string Full(const std::type_info& type);
    // Without them ("StartMatchAction", "Response<UserDataModel>", "string").
    static std::string Short(const std::type_info& type);
    // The dynamic type of an object.
    template <class T> static std::string ShortOf(const T& object) { return Short(typeid(object)); }
};

} // namespace app
