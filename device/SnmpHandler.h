// The SNMP exchange: send the device-ID request to a list of addresses and take the replies.
#pragma once

#include "common/Export.h"

// Called once per device-ID reply of a discovery with the sender's address
// text, the device-ID text (in the exchange's buffer, terminated) and that
// text's length, and the exchange's context.
typedef void (*SnmpReplyCallback)(const char* source, const char* deviceId, int length, void* context);

// The state of one exchange, owned by the caller while it runs.
struct snmp_data_t {
    unsigned running;   // the receive loop goes on while non-zero
    unsigned mode;      // 0: the first reply ends it; 1: discovery, every reply parsed
    char* buffer;       // the caller's receive buffer
    int size;           // its capacity on entry; the last datagram's length after a reply
    SnmpReplyCallback callback;  // discovery only; may be null
    void* context;
    char source[256];   // the last reply's sender, as address text
    unsigned ipv6;      // non-zero: IPv6 socket and IPv6 address texts
};

// Sends the device-ID request, with a random request-id of this exchange,
// to each address (dotted IPv4, or IPv6 text when data->ipv6 is set;
// broadcast addresses allowed in mode 1) on the SNMP port, then takes
// replies until data->running is cleared or count + 4 seconds have passed.
// Only a datagram that answers this request counts (a GetResponse with its
// request-id naming the device-ID object, see snmpReplyAnswers); anything
// else is dropped and the wait goes on. A mode 0 exchange with one address
// connects its socket to it, so only that address and port can answer.
// Mode 0 stops at the first answer, which stays raw in the buffer. Mode 1
// has each answer's device-ID text copied over the buffer (cut to the
// buffer) and reported through the callback.
// Returns 0 when the last send succeeded, replies or not; -1 when the socket
// cannot be made, the arguments are unusable, or the last send failed.
ZELTRAK_EXPORT int snmp_handler(snmp_data_t* data, const char* const* addresses, int count);
