// The small INI files beside the USB locks: the device-in-use marker and the scanner driver's info file.
#pragma once

#include <string>

namespace zeltrak {

// The files hold "Key=value" lines in the [General] section, the text
// QSettings writes in its native INI format, because the outside scanner
// driver reads and writes them through QSettings. They sit in /tmp under
// fixed names, so they are opened without following symbolic links and their
// mode is set on the open file. Paths are used as given (already resolved).

// The value of key, "" when the file or the key is missing or unreadable.
std::string lock_info_value(const char* path, const char* key);

// Sets key to value, keeping the file's other keys, and syncs the file to
// disk. A created file gets mode 0666 so every user's processes can update
// it. 0, or -1 when the file cannot be written.
int lock_info_set(const char* path, const char* key, const std::string& value);

// Removes every key: the file is left empty (created when missing, like a
// QSettings clear and sync). 0, or -1 when it cannot be written.
int lock_info_clear(const char* path);

}  // namespace zeltrak
