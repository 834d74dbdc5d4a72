// The minimal BER reader for SNMP GetResponse messages.
#pragma once

#include "common/Export.h"

// Called for every VarBind of a reply with the object identifier's content
// bytes, the value's tag and the value's content bytes. Both ranges lie
// inside the message. The return value is the callback's own business.
typedef int (*SnmpVarbindCallback)(const unsigned char* oid, int oidLength, int valueTag,
                                   const unsigned char* value, int valueLength);

// Reads the BER length at p, where end is one past the last byte of the
// enclosing element. The short form (a first byte below 0x80) is that value;
// otherwise the low seven bits count the big-endian length bytes that follow.
// Stores the length and returns the position after the length bytes, or
// returns null when the length bytes run past end, are the indefinite form
// (0x80) or more than four, or announce more content than remains before end.
ZELTRAK_EXPORT const unsigned char* parseLength(const unsigned char* p, const unsigned char* end, int* length);

// Walks a GetResponse: SEQUENCE { version, community, GetResponse-PDU {
// request-id, error-status, error-index, SEQUENCE OF VarBind } }. The outer
// SEQUENCE and the PDU must both end exactly at the end of the message;
// every element must lie inside the one that holds it. The numeric outputs
// receive the first content byte of their INTEGER; community receives the
// text cut to communitySize - 1 bytes and terminated. Every output may be
// null. The callback (may be null) sees each VarBind in order; neither the
// identifiers nor error-status are judged here. Returns 1 when the message
// is well formed, 0 otherwise (the callback may have been called for the
// VarBinds before the fault).
ZELTRAK_EXPORT int parseGetResponse(const unsigned char* message, int length, int* version, char* community,
                                    int communitySize, int* requestId, int* errorStatus, int* errorIndex,
                                    SnmpVarbindCallback callback);

// 1 when message is a well-formed GetResponse (as parseGetResponse judges it)
// that answers one request: its request-id has the value requestId and it
// has at least one VarBind, every one naming the object identifier oid
// (content bytes). 0 otherwise: a reply to another request, from another
// program or made up, is not taken.
ZELTRAK_EXPORT int snmpReplyAnswers(const unsigned char* message, int length, long requestId,
                                    const unsigned char* oid, int oidLength);
