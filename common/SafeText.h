// Text from outside (devices, the network, other users) made safe for one
// line of stderr or a log. Header-only: the filter links without Qt.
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
inline std::string safe_text(std::string_view text, size_t maxBytes = kSafeTextMaxBytes)
{
    auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    size_t end = text.size();
    if (end > maxBytes) {
        end = maxBytes;
        while (end > 0 && continuation(static_cast<unsigned char>(text[end])))
            --end;
    }
    std::string out;
    out.reserve(end);
    for (size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            out.push_back('?');
        } else if (c == 0xC2 && i + 1 < end && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out.push_back('?');
            ++i;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// The same for a C string; null gives "".
inline std::string safe_text(const char* text, size_t maxBytes = kSafeTextMaxBytes)
{
    return text ? safe_text(std::string_view(text), maxBytes) : std::string();
}

}  // namespace zeltrak
