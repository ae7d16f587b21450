#pragma once

// What the tests that run matchtool as a program share: shell quoting, per-process temporary paths, whole files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace matchtool_test {

// One argument for /bin/sh, in single quotes.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// Each test process keeps its own files (ctest runs them in parallel).
inline std::string TempPath(const std::string& name) {
    return testing::TempDir() + "matchtool_test_" + std::to_string(getpid()) + "_" + name;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace matchtool_test
