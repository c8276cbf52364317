// TempDir: a fresh, empty temporary directory for one test, removed with
// everything in it when the TempDir goes away.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }

    // Writes `text` to `relative` (parent folders created); returns its path.
    std::filesystem::path write(const std::filesystem::path& relative, const std::string& text) const;
    // The whole text of `relative`, empty when it cannot be read.
    std::string read(const std::filesystem::path& relative) const;

private:
    std::filesystem::path path_;
};

}  // namespace test_support
