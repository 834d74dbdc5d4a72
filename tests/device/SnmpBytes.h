// SNMP replies for the tests, built from BER elements, and hex text for fixed byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace snmptest {

using Bytes = std::vector<uint8_t>;

// "30 0a 02 01" (spaces optional) to bytes.
Bytes hex(const std::string& text);

// One element with its length in the shortest BER form (0x81 / 0x82 from
// 128 and 256 bytes on).
Bytes tlv(uint8_t tag, const Bytes& content);
Bytes operator+(Bytes a, const Bytes& b);
Bytes text(const std::string& s);

// ppmPrinterIEEE1284DeviceId.1 as content bytes.
Bytes device_id_oid();

// A GetResponse: version 1 (v2c), community "public", request-id
// 66 02 52 0B, the given error-status, and one VarBind per value, each the
// device-ID object with that value (tag and content).
struct Value {
    uint8_t tag;
    Bytes content;
};
Bytes get_response(const std::vector<Value>& values, uint8_t errorStatus = 0);

// A GetResponse carrying one OCTET STRING device ID.
Bytes device_id_reply(const std::string& deviceId);

}  // namespace snmptest
