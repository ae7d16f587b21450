# What a cross build cannot take from the build machine's installed libraries.

# GoogleTest, built for the target from Debian's source package (googletest).
set(POOL_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources built for a cross target")
if(NOT EXISTS ${POOL_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${POOL_GTEST_SOURCE} (Debian package googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${POOL_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
        add_library(GTest::${lib} ALIAS ${lib})
    endif()
endforeach()
set(GTest_FOUND TRUE)

# nlohmann-json is headers only and the same on every target. Its installed package would put the whole of
# /usr/include (the build machine's C library headers) on the target's include path, so the build gets a
# folder holding that one library and a package description pointing at it.
find_path(POOL_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT POOL_NLOHMANN_INCLUDE)
    message(FATAL_ERROR "No nlohmann/json.hpp under /usr/include (Debian package nlohmann-json3-dev)")
endif()
file(STRINGS ${POOL_NLOHMANN_INCLUDE}/nlohmann/detail/abi_macros.hpp version_lines
     REGEX "#define NLOHMANN_JSON_VERSION_(MAJOR|MINOR|PATCH) [0-9]+")
set(version "")
foreach(line ${version_lines})
    string(REGEX MATCH "[0-9]+" part "${line}")
    list(APPEND version ${part})
endforeach()
list(JOIN version "." version)
set(dir ${CMAKE_BINARY_DIR}/cross/nlohmann_json)
file(MAKE_DIRECTORY ${dir}/include)
file(CREATE_LINK ${POOL_NLOHMANN_INCLUDE}/nlohmann ${dir}/include/nlohmann SYMBOLIC)
file(WRITE ${dir}/nlohmann_jsonConfig.cmake
"if(NOT TARGET nlohmann_json::nlohmann_json)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${dir}/include)
endif()
")
file(WRITE ${dir}/nlohmann_jsonConfigVersion.cmake
"set(PACKAGE_VERSION ${version})
string(REGEX MATCH \"^[0-9]+\" major \${PACKAGE_VERSION})
if(PACKAGE_VERSION VERSION_LESS PACKAGE_FIND_VERSION OR NOT PACKAGE_FIND_VERSION_MAJOR STREQUAL major)
    set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
    set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
")
set(nlohmann_json_DIR ${dir} CACHE PATH "" FORCE)
