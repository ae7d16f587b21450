/*
 * Gives a test an empty temporary folder and deletes it with its contents on destruction; the
 * process id and test name in its name keep parallel test processes apart.
 */
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace enginetest {

// A content folder of the running test's own, removed when it goes away.
class ContentFolder {
public:
    // Must be called while a test is running, because current_test_info() is null otherwise.
    explicit ContentFolder(const std::string& prefix)
        : root_(std::filesystem::temp_directory_path() /
                (prefix + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // Clears anything left by an earlier run that had the same process id.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~ContentFolder() { std::filesystem::remove_all(root_); }
    // Not copyable, since the first copy destroyed would delete the folder under the other.
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path operator/(const std::string& relative) const { return root_ / relative; }
    void Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

private:
    std::filesystem::path root_;
};

} // namespace enginetest
