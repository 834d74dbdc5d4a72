// Text from outside (devices, the network, other users) made safe for one line of stderr or a log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zeltrak {

// Long enough for any device ID a printer sends in one answer.
inline constexpr size_t kSafeTextMaxBytes = 1024;

// Returns text with every control character (bytes below 0x20, DEL, and the
// UTF-8 forms of U+0080..U+009F) replaced by '?', cut to at most maxBytes
// bytes without splitting a UTF-8 sequence. A line break in a device ID must
// never become a second line: cupsd reads each stderr line as a command.
std::string safe_text(std::string_view text, size_t maxBytes = kSafeTextMaxBytes);
// The same for a C string; null gives "".
std::string safe_text(const char* text, size_t maxBytes = kSafeTextMaxBytes);

}  // namespace zeltrak
