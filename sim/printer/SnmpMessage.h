// SNMP messages as the printer's agent reads and writes them: Get and GetNext requests, GetResponse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zeltrak::sim {

using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kPduGet = 0xA0;
inline constexpr uint8_t kPduGetNext = 0xA1;
inline constexpr uint8_t kPduResponse = 0xA2;

// Value tags of an answer.
inline constexpr uint8_t kTagOctetString = 0x04;
inline constexpr uint8_t kTagNull = 0x05;
inline constexpr uint8_t kNoSuchObject = 0x80;  // SNMPv2c exceptions
inline constexpr uint8_t kEndOfMibView = 0x82;
inline constexpr int kErrorNoSuchName = 2;     // SNMPv1

inline constexpr int kVersion1 = 0;
inline constexpr int kVersion2c = 1;

struct SnmpRequest {
    int version = 0;
    std::string community;
    uint8_t pdu = 0;
    Bytes requestId;         // the INTEGER's content bytes, echoed unchanged
    std::vector<Bytes> oids;  // content bytes of each VarBind's identifier
};

struct VarBindAnswer {
    Bytes oid;
    uint8_t tag = kTagNull;
    Bytes value;
};

// Reads a request; 0, or -1 when it is not a well-formed Get or GetNext.
int decode_request(std::span<const uint8_t> message, SnmpRequest& out);

// The GetResponse for a request.
Bytes encode_response(const SnmpRequest& request, int errorStatus, int errorIndex,
                      const std::vector<VarBindAnswer>& binds);

}  // namespace zeltrak::sim
