#include "tests/support/temp_dir.h"

#include <fstream>
#include <sstream>

namespace test_support {

std::filesystem::path TempDir::write(const std::filesystem::path& relative, const std::string& text) const {
    const std::filesystem::path file = path() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return file;
}

std::string TempDir::read(const std::filesystem::path& relative) const {
    std::ifstream in(path() / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace test_support
