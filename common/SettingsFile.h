// SettingsFile: the groups and keys of a settings file in QSettings' INI text, read and written without Qt.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zeltrak {

// Keys are paths as QSettings names them ("group/sub/key"); a key outside
// any group lives in the [General] section. Values are UTF-8 texts; numbers
// and bools are kept as their text ("42", "true"), which QSettings reads
// back as such. The text written is what QSettings writes for the same keys
// (sections, key and value escapes, quoting), so either side reads what the
// other wrote. Lists and QSettings' typed "@Variant(...)" values are not
// understood: a comma stays part of the text.
class SettingsFile {
public:
    void parse(std::string_view text);
    std::string text() const;

    bool contains(const std::string& key) const;
    // "" when the key is missing.
    std::string value(const std::string& key) const;
    void setValue(const std::string& key, const std::string& value);
    // Removes the key and every key below it as a group.
    void remove(const std::string& key);
    void clear() { m_values.clear(); }
    bool empty() const { return m_values.empty(); }
    // The groups directly below group ("" for the top), in name order.
    std::vector<std::string> childGroups(const std::string& group) const;

    // Reads the file at path, opened without following a symbolic link (the
    // files sit in shared directories under fixed names). At most maxBytes
    // are read. 0, or -1 with errno (ENOENT when it does not exist).
    int load(const char* path, size_t maxBytes = static_cast<size_t>(-1));
    // Reads an open file from where it stands. 0, or -1 with errno.
    int load(int fd, size_t maxBytes = static_cast<size_t>(-1));
    // Replaces the open file's contents by text(). 0, or -1 with errno.
    int store(int fd) const;

private:
    std::map<std::string, std::string> m_values;
};

}  // namespace zeltrak
