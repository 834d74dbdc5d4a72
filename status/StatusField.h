// The base64 value of the device ID's "STS:" field, decoded into the raw
// status record. Free of the library's logging, so that the raster filter
// decodes with the same routine.
#pragma once

#include "common/Base64Alphabet.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zeltrak {

namespace status_field_detail {

// The 6-bit value of a base64 letter, -1 for "=", -2 for anything else.
inline int letter_value(unsigned char c)
{
    if (c == '=')
        return -1;
    int v = zeltrak::base64_value(c);
    return v < 0 ? -2 : v;
}

// Walks the value and then the "====" that the printers' values may lack, so
// that every value meets a padded quantum and ends.
class Letters {
public:
    explicit Letters(const char* text) : m_text(text) {}

    // The next letter or "=" (its value as letter_value gives it); false
    // only after the closing padding has been used up.
    bool next(int& value)
    {
        while (*m_text) {
            int v = letter_value(static_cast<unsigned char>(*m_text++));
            if (v != -2) {
                value = v;
                return true;
            }
        }
        if (m_padding == 0)
            return false;
        --m_padding;
        value = -1;
        return true;
    }

private:
    const char* m_text;
    int m_padding = 4;
};

}  // namespace status_field_detail

// Finds the first "STS:" (case matters) in deviceId and base64-decodes what
// follows into record, at most `size` bytes from offset 0. Characters outside
// the alphabet (the value's closing ";", later fields) are skipped, so an
// unpadded value runs on into them until the record is full or a padded
// quantum ends it; decoding stops quietly at a malformed quantum. Bytes not
// written keep what the caller put there.
// Returns the number of bytes written, or -1 when there is no "STS:".
inline long decodeStatusField(const char* deviceId, unsigned char* record, size_t size)
{
    static constexpr char kField[] = "STS:";
    const char* field = std::strstr(deviceId, kField);
    if (!field)
        return -1;
    size_t written = 0;
    status_field_detail::Letters letters(field + sizeof kField - 1);
    for (;;) {
        int values[4];
        for (int& v : values) {
            if (!letters.next(v))
                return long(written);
        }
        // Padding may only close a quantum: "A=B=" is malformed.
        int padding = 0;
        for (int v : values) {
            if (v == -1)
                ++padding;
            else if (padding > 0)
                return long(written);
        }
        const size_t bytes = padding >= 3 ? 0 : static_cast<size_t>(3 - padding);
        uint32_t bits = 0;
        for (int v : values)
            bits = (bits << 6) | static_cast<uint32_t>(v < 0 ? 0 : v);
        if (size - written < bytes)
            return long(written);
        for (size_t i = 0; i < bytes; ++i)
            record[written++] = static_cast<unsigned char>(bits >> (16 - 8 * i));
        if (bytes < 3)
            return long(written);
    }
}

}  // namespace zeltrak
