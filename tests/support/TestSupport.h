#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace TestSupport {

// A fresh folder under the system's temporary directory, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Base fixture: every process-wide singleton is reset before and after each test.
class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace TestSupport
