// The scripted transport of the protocol tests.
#include "ScriptedDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace protocoltest {

// Only blanks are skipped. "0a ff" gives the two bytes 0x0a and 0xff, an odd digit count throws,
// and a non-hex pair makes std::stoi throw.
std::string hex(const std::string& text)
{
    std::string digits;
    for (char c : text) {
        if (c != ' ')
            digits += c;
    }
    if (digits.size() % 2)
        throw std::invalid_argument("odd hex text");
    std::string out;
    for (size_t i = 0; i < digits.size(); i += 2)
        out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return out;
}

std::string to_hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Each byte becomes two digits, high nibble first, so 0xa7 gives "a7".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

int ScriptedDevice::open(int mode)
{
    openMode = mode;
    ++opens;
    opened = true;
    return 0;
}

int ScriptedDevice::close()
{
    ++closes;
    opened = false;
    return 0;
}

int ScriptedDevice::write(char* data, int len)
{
    writes.emplace_back(data, static_cast<size_t>(len));
    // writeResult lets a test make a write report fewer bytes than were sent.
    return writeResult < 0 ? len : writeResult;
}

int ScriptedDevice::read(char* data, int len)
{
    // The length is recorded before onRead is called, so scripted callbacks are counted too.
    readLengths.push_back(len);
    if (onRead)
        return onRead(data, len);
    if (replies.empty())
        return -1;
    std::string reply = replies.front();
    replies.pop_front();
    // If the reply is longer than len, the extra bytes are lost, not kept for the next read.
    const size_t n = std::min(reply.size(), static_cast<size_t>(len));
    std::memcpy(data, reply.data(), n);
    return static_cast<int>(n);
}

int ScriptedDevice::getDeviceId_without_open(char* buf, int len)
{
    // With deviceIdWorks false, the caller's ID read fails and buf is left untouched.
    if (!deviceIdWorks)
        return -1;
    std::snprintf(buf, static_cast<size_t>(len), "MFG:Test;");
    return 0;
}

std::string reply_header(int command, int status)
{
    std::string out = hex("4D3C2B1A");
    // The command goes low byte first, then high byte. The status byte follows the 4, 2 and 4
    // header bytes, so it sits at offset 10.
    out += static_cast<char>(command & 0xFF);
    out += static_cast<char>(command >> 8);
    out += hex("0300 1301");
    out += static_cast<char>(status);
    return out;
}

std::string get_reply(int command, const std::string& data)
{
    // A get reply always carries status 0.
    return reply_header(command, 0) + data;
}

}  // namespace protocoltest
