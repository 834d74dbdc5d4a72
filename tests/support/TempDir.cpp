// Creating and removing the tests' temporary directories.
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace testsupport {

TempDir::TempDir()
{
    char pattern[] = "/tmp/zeltrak-test-XXXXXX";
    // mkdtemp fills in the X's of the writable array; on failure the constructor throws, because
    // the object would have no directory.
    const char* made = mkdtemp(pattern);
    if (!made)
        throw std::runtime_error("mkdtemp failed");
    m_path = made;
    // Widened from the 0700 mode that mkdtemp gives.
    chmod(m_path.c_str(), 0755);
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(m_path, ec);
}

std::string make_temp_dir(const std::string& tag)
{
    std::string pattern = "/tmp/zeltrak-" + tag + ".XXXXXX";
    // pattern.data() is writable since C++17, so mkdtemp edits the string in place; unlike
    // TempDir, the mode stays 0700.
    if (!mkdtemp(pattern.data()))
        return "";
    return pattern;
}

}  // namespace testsupport
