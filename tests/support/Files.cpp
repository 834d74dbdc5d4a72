// File helpers of the tests.
#include "Files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace testsupport {

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Truncates an existing file, so the file holds exactly text afterwards, not text over older,
// longer content.
void write_file(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The new content goes to path plus ".new" first, and rename() then swaps it in, so a reader
// opening path sees either the old file or the whole new one. The inner scope closes the stream
// before the rename. The write check covers only the writing, and a failed rename returns false.
bool replace_file(const std::string& path, const std::string& content)
{
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out)
            return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

// A trailing newline ends the last line without adding an empty one: "a\n\nb" gives {"a", "",
// "b"}, "a\n" gives {"a"}, and "" gives no lines.
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        auto nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

mode_t file_mode(const std::string& path)
{
    // lstat reads a symbolic link's own mode, not its target's.
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return static_cast<mode_t>(-1);
    // Keeps the permission, setuid, setgid and sticky bits and drops the file type, e.g. 0100644
    // becomes 0644.
    return st.st_mode & 07777;
}

bool exists(const std::string& path)
{
    struct stat st {};
    // Uses lstat, so a symbolic link counts as existing even when its target is gone.
    return lstat(path.c_str(), &st) == 0;
}

void make_dirs(const std::string& path)
{
    // Succeeds when the folders already exist; otherwise a failure throws
    // std::filesystem::filesystem_error.
    std::filesystem::create_directories(path);
}

}  // namespace testsupport
