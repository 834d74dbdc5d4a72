// Reading and writing the QSettings-style INI files of the USB lock protocol.
#include "device/LockInfoFile.h"

#include "common/SafeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zeltrak {

namespace {

constexpr mode_t kSharedMode = 0666;
// The files hold a handful of short keys; anything bigger is not ours.
constexpr size_t kMaxFileSize = 64 * 1024;

using Entries = std::vector<std::pair<std::string, std::string>>;

std::string trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return "";
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// QSettings quotes a value that holds separators and escapes backslashes,
// quotes and control characters; unquoted values may carry escapes too.
std::string unescape_value(const std::string& raw)
{
    std::string text = trim(raw);
    bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
    if (quoted)
        text = text.substr(1, text.size() - 2);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out.push_back(c);
            continue;
        }
        char e = text[++i];
        switch (e) {
        case 'a': out.push_back('\a'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'v': out.push_back('\v'); break;
        case 'x': {
            int value = 0;
            size_t digits = 0;
            while (i + 1 < text.size() && digits < 4 && hex_digit(text[i + 1]) >= 0) {
                value = value * 16 + hex_digit(text[++i]);
                ++digits;
            }
            out.push_back(static_cast<char>(value));
            break;
        }
        default: out.push_back(e); break;
        }
    }
    return out;
}

std::string escape_value(const std::string& value)
{
    bool quote = value.find_first_of(";,=\"") != std::string::npos ||
                 (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    std::string out;
    if (quote)
        out.push_back('"');
    for (unsigned char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                static const char kHex[] = "0123456789abcdef";
                out += "\\x";
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 15]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    if (quote)
        out.push_back('"');
    return out;
}

bool read_text(const char* path, std::string& text)
{
    text.clear();
    int fd = open_regular_nofollow(path, O_RDONLY, 0);
    if (fd < 0)
        return false;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > kMaxFileSize)
            break;
    }
    ::close(fd);
    return true;
}

// Keys of the [General] section (and of none, which QSettings treats the
// same), in file order.
Entries parse(const std::string& text)
{
    Entries entries;
    bool general = true;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            general = line == "[General]";
            continue;
        }
        size_t eq = line.find('=');
        if (!general || eq == std::string::npos)
            continue;
        std::string key = trim(line.substr(0, eq));
        std::string value = unescape_value(line.substr(eq + 1));
        bool replaced = false;
        for (auto& entry : entries) {
            if (entry.first == key) {
                entry.second = value;
                replaced = true;
            }
        }
        if (!replaced)
            entries.emplace_back(key, value);
    }
    return entries;
}

int write_entries(const char* path, const Entries& entries)
{
    std::string text;
    if (!entries.empty()) {
        text = "[General]\n";
        for (const auto& entry : entries)
            text += entry.first + "=" + escape_value(entry.second) + "\n";
    }
    int fd = open_regular_nofollow(path, O_WRONLY | O_CREAT | O_TRUNC, kSharedMode);
    if (fd < 0)
        return -1;
    // Another user's process created it with a narrow umask: widen it
    // through the open file (fails harmlessly when it is not ours).
    fchmod(fd, kSharedMode);
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    int synced = fsync(fd);
    ::close(fd);
    return synced == 0 ? 0 : -1;
}

}  // namespace

std::string lock_info_value(const char* path, const char* key)
{
    std::string text;
    if (!path || !key || !read_text(path, text))
        return "";
    for (const auto& entry : parse(text)) {
        if (entry.first == key)
            return entry.second;
    }
    return "";
}

int lock_info_set(const char* path, const char* key, const std::string& value)
{
    if (!path || !key)
        return -1;
    std::string text;
    Entries entries;
    if (read_text(path, text))
        entries = parse(text);
    bool found = false;
    for (auto& entry : entries) {
        if (entry.first == key) {
            entry.second = value;
            found = true;
        }
    }
    if (!found)
        entries.emplace_back(key, value);
    return write_entries(path, entries);
}

int lock_info_clear(const char* path)
{
    if (!path)
        return -1;
    return write_entries(path, {});
}

}  // namespace zeltrak
