#pragma once
// Reads a record fixture and checks that the record writes it back unchanged.
#include "json/Json.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace records_test {

inline std::string ReadFixture(const std::string& relativePath) {
    std::ifstream in(std::string(POOL_SOURCE_DIR) + "/" + relativePath, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << relativePath;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parses the fixture as T and expects the indented writing (as the local database writes files) to be the same
// bytes; returns the parsed record, or a default one after a failure.
template <class T> T ExpectByteRoundTrip(const std::string& relativePath) {
    std::string text = ReadFixture(relativePath);
    auto r = pool::json::Parse<T>(text);
    if (!r.Ok()) {
        ADD_FAILURE() << relativePath << ": " << r.GetError().Text();
        return T{};
    }
    EXPECT_EQ(pool::json::Write(r.Value(), pool::json::Format::Indented) + "\n", text) << relativePath;
    return std::move(r).Value();
}

// The error text of reading `text` as T, or "" when it reads.
template <class T> std::string ReadError(const std::string& text) {
    auto r = pool::json::Parse<T>(text);
    return r.Ok() ? std::string() : r.GetError().Text();
}

} // namespace records_test
