// Base64 decoding of the device ID's status field, tolerant the way the printers need it.
#include "status/StatusDecoder.h"

#include "common/Base64Alphabet.h"
#include "common/LogLine.h"

#include <cstring>

namespace {

constexpr size_t kRecordSize = sizeof(PRINTER_STATUS);
constexpr const char kField[] = "STS:";

// The 6-bit value of a base64 letter, -1 for "=", -2 for anything else.
int letter_value(unsigned char c)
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

}  // namespace

int DecodeStatusFromDeviceID(const char* deviceId, PRINTER_STATUS* out)
{
    if (!deviceId || !out)
        return -1;
    const char* field = std::strstr(deviceId, kField);
    if (!field) {
        zeltrak::log_line("STS: not found");
        return -1;
    }

    unsigned char* record = reinterpret_cast<unsigned char*>(out);
    size_t written = 0;
    Letters letters(field + sizeof kField - 1);
    for (;;) {
        int values[4];
        for (int& v : values) {
            if (!letters.next(v))
                return 0;
        }
        // Padding may only close a quantum: "A=B=" is malformed.
        int padding = 0;
        for (int v : values) {
            if (v == -1)
                ++padding;
            else if (padding > 0)
                return 0;
        }
        const size_t bytes = padding >= 3 ? 0 : static_cast<size_t>(3 - padding);
        uint32_t bits = 0;
        for (int v : values)
            bits = (bits << 6) | static_cast<uint32_t>(v < 0 ? 0 : v);
        if (kRecordSize - written < bytes)
            return 0;
        for (size_t i = 0; i < bytes; ++i)
            record[written++] = static_cast<unsigned char>(bits >> (16 - 8 * i));
        if (bytes < 3)
            return 0;
    }
}
