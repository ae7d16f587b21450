/*
 * Turns the compiler's type names into readable text for logs: Full demangles them, and Short cuts
 * the namespaces from Full's result.
 */
#include "app/bootstrap/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <regex>

namespace app {

std::string TypeName::Full(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    return name;
}

std::string TypeName::Short(const std::type_info& type) {
    const std::string name = Full(type);
    if (name.rfind("std::__cxx11::basic_string<char", 0) == 0 || name.rfind("std::basic_string<char", 0) == 0) {
        return "string";
    }
    static const std::regex qualifier(R"(([A-Za-z_][A-Za-z_0-9]*::)+)");
    // Qualifiers inside template arguments go too: app::Response<app::UserDataModel> becomes
    // Response<UserDataModel>.
    return std::regex_replace(name, qualifier, "");
}

} // namespace app
