// Building SNMP replies element by element for the tests.
#include "SnmpBytes.h"

#include <cstdlib>

namespace snmptest {

// Spaces are dropped first and the rest is read two digits at a time, so "3 0" and "30" give the
// same byte; a lone last digit is ignored.
Bytes hex(const std::string& text)
{
    Bytes out;
    std::string digits;
    for (char c : text) {
        if (c != ' ')
            digits += c;
    }
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::strtoul(digits.substr(i, 2).c_str(), nullptr, 16)));
    return out;
}

// Length forms, traced: 5 bytes of content give tag 05; 200 give tag 81 C8; 300 give tag 82 01 2C.
// Only the low 16 bits of a longer length are written.
Bytes tlv(uint8_t tag, const Bytes& content)
{
    Bytes out {tag};
    const size_t n = content.size();
    if (n < 0x80) {
        out.push_back(static_cast<uint8_t>(n));
    } else if (n < 0x100) {
        out.push_back(0x81);
        out.push_back(static_cast<uint8_t>(n));
    } else {
        out.push_back(0x82);
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(n));
    }
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

// Because a arrives by value, the sum is that copy with b appended, and chains join left to right.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

Bytes device_id_oid()
{
    return hex("2B 06 01 04 01 95 0B 01 02 01 02 01 01 03 01");
}

Bytes get_response(const std::vector<Value>& values, uint8_t errorStatus)
{
    Bytes binds;
    for (const Value& v : values)
        binds = binds + tlv(0x30, tlv(0x06, device_id_oid()) + tlv(v.tag, v.content));
    // The error-index is always 0, whatever errorStatus is.
    const Bytes pdu = tlv(0x02, hex("66 02 52 0B")) + tlv(0x02, {errorStatus}) + tlv(0x02, {0}) + tlv(0x30, binds);
    return tlv(0x30, tlv(0x02, {1}) + tlv(0x04, text("public")) + tlv(0xA2, pdu));
}

Bytes device_id_reply(const std::string& deviceId)
{
    return get_response({{0x04, text(deviceId)}});
}

}  // namespace snmptest
