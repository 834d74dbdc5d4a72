// Moving texts between std::string and the fixed, zero-terminated fields of the wire records.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace zeltrak::sim::devicecmd {

// False when the field has no terminator (a text of the field's full width
// does not fit the protocol); otherwise text holds it.
template <size_t N>
bool field_text(const char (&field)[N], std::string& text)
{
    const size_t n = strnlen(field, N);
    if (n == N)
        return false;
    text.assign(field, n);
    return true;
}

// Writes text into the size bytes at field, cut to fit with its
// terminator, zero-filled.
inline void put_text(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size() < size ? text.size() : size - 1);
}

template <size_t N>
void put_field(char (&field)[N], const std::string& text)
{
    put_text(field, N, text);
}

// True when the text is empty or only blanks.
bool blank(const std::string& text);

}  // namespace zeltrak::sim::devicecmd
