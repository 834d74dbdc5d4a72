// Walking a GetResponse with every length checked against the bytes that hold it.
#include "device/SnmpBer.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr unsigned char kTagInteger = 0x02;
constexpr unsigned char kTagOctetString = 0x04;
constexpr unsigned char kTagOid = 0x06;
constexpr unsigned char kTagSequence = 0x30;
constexpr unsigned char kTagGetResponse = 0xA2;

// A datagram is far below 4 GiB, so four length bytes are plenty; more
// would only serve to overflow the arithmetic.
constexpr int kMaxLengthBytes = 4;

// One element: its tag at p, then its length; the content lies in
// [content, content + size), inside [p, end).
struct Element {
    const unsigned char* content = nullptr;
    int size = 0;
    const unsigned char* after() const { return content + size; }
};

bool read_element(const unsigned char* p, const unsigned char* end, unsigned char tag, Element& out)
{
    // The tag byte must match exactly; parseLength then guarantees content plus size stays before
    // end.
    if (p >= end || *p != tag)
        return false;
    out.content = parseLength(p + 1, end, &out.size);
    return out.content != nullptr;
}

// An INTEGER's first content byte goes to out; its whole value (signed,
// when it fits four bytes) to whole.
bool read_integer(const unsigned char*& p, const unsigned char* end, int* out, long* whole = nullptr)
{
    Element e;
    // BER gives every INTEGER at least one content byte.
    if (!read_element(p, end, kTagInteger, e) || e.size < 1)
        return false;
    // Only the first content byte reaches out: content 01 00 gives 1 there although the INTEGER is
    // 256.
    if (out)
        *out = e.content[0];
    if (whole) {
        // A first byte with bit 7 set starts from -1 to sign-extend: content FF FE gives -2.
        long value = (e.content[0] & 0x80) ? -1 : 0;
        for (int i = 0; i < e.size && i < 4; ++i)
            value = static_cast<long>((static_cast<unsigned long>(value) << 8) | e.content[i]);
        // Too long for a request-id: no value matches it.
        *whole = e.size <= 4 ? value : -1L - 0xFFFFFFFFL;
    }
    p = e.after();
    return true;
}

// The GetResponse walk behind parseGetResponse and snmpReplyAnswers; visit
// sees each VarBind (identifier, value tag, value).
template <typename Visit>
int walk_get_response(const unsigned char* message, int length, int* version, char* community, int communitySize,
                      int* requestId, long* wholeRequestId, int* errorStatus, int* errorIndex, Visit visit);

}  // namespace

const unsigned char* parseLength(const unsigned char* p, const unsigned char* end, int* length)
{
    if (!p || !end || p >= end)
        return nullptr;
    // Short form: a first byte below 0x80 is the length itself, e.g. 0x05 gives 5.
    const unsigned first = *p++;
    unsigned long value = first;
    if (first & 0x80) {
        // Long form: 82 01 00 gives 256 from two following bytes; 0x80 (indefinite length), more
        // than four length bytes, or too few remaining bytes are refused.
        const int count = static_cast<int>(first & 0x7F);
        if (count == 0 || count > kMaxLengthBytes || end - p < count)
            return nullptr;
        value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 8) | *p++;
    }
    // The length may not exceed what follows the length bytes; this check is what keeps every
    // content range inside the buffer.
    if (value > static_cast<unsigned long>(end - p))
        return nullptr;
    if (length)
        *length = static_cast<int>(value);
    return p;
}

int parseGetResponse(const unsigned char* message, int length, int* version, char* community, int communitySize,
                     int* requestId, int* errorStatus, int* errorIndex, SnmpVarbindCallback callback)
{
    // No whole request-id is asked for, so requestId receives only the first content byte of the
    // request-id.
    return walk_get_response(message, length, version, community, communitySize, requestId, nullptr, errorStatus,
                             errorIndex,
                             [callback](const unsigned char* oid, int oidLength, int tag, const unsigned char* value,
                                        int valueLength) {
                                 // A null callback still walks and checks the whole reply.
                                 if (callback)
                                     callback(oid, oidLength, tag, value, valueLength);
                             });
}

int snmpReplyAnswers(const unsigned char* message, int length, long requestId, const unsigned char* oid,
                     int oidLength)
{
    long id = 0;
    int binds = 0;
    // sameObject starts true, so the binds > 0 test is what rejects an empty VarBind list.
    bool sameObject = true;
    const int wellFormed = walk_get_response(
        message, length, nullptr, nullptr, 0, nullptr, &id, nullptr, nullptr,
        [&](const unsigned char* name, int nameLength, int, const unsigned char*, int) {
            ++binds;
            // Every VarBind must name exactly oid; a single different name makes the reply no
            // answer.
            if (nameLength != oidLength || std::memcmp(name, oid, static_cast<size_t>(oidLength)) != 0)
                sameObject = false;
        });
    return wellFormed && id == requestId && binds > 0 && sameObject ? 1 : 0;
}

namespace {

template <typename Visit>
int walk_get_response(const unsigned char* message, int length, int* version, char* community, int communitySize,
                      int* requestId, long* wholeRequestId, int* errorStatus, int* errorIndex, Visit visit)
{
    if (!message || length <= 0)
        return 0;
    const unsigned char* const end = message + length;

    Element outer;
    // The outer SEQUENCE must end exactly at length, so trailing bytes reject the message.
    if (!read_element(message, end, kTagSequence, outer) || outer.after() != end)
        return 0;
    const unsigned char* p = outer.content;

    if (!read_integer(p, end, version))
        return 0;

    Element text;
    if (!read_element(p, end, kTagOctetString, text))
        return 0;
    if (community && communitySize > 0) {
        // The community is cut to communitySize - 1 bytes and terminated: a 10-byte community with
        // communitySize 8 keeps 7 bytes.
        const int n = text.size < communitySize - 1 ? text.size : communitySize - 1;
        std::memcpy(community, text.content, static_cast<size_t>(n));
        community[n] = '\0';
    }
    p = text.after();

    Element pdu;
    // Only tag 0xA2 is accepted, so any other PDU is refused; the PDU must also end exactly where
    // the message does.
    if (!read_element(p, end, kTagGetResponse, pdu) || pdu.after() != end)
        return 0;
    p = pdu.content;
    if (!read_integer(p, end, requestId, wholeRequestId) || !read_integer(p, end, errorStatus) ||
        !read_integer(p, end, errorIndex))
        return 0;

    Element list;
    // The VarBind list may end before the PDU does; any bytes after it are not read.
    if (!read_element(p, end, kTagSequence, list))
        return 0;
    const unsigned char* const listEnd = list.after();
    p = list.content;
    while (p < listEnd) {
        Element bind;
        // Each VarBind is bounded by listEnd and its parts by bindEnd, so no element can reach
        // into its neighbour.
        if (!read_element(p, listEnd, kTagSequence, bind))
            return 0;
        const unsigned char* const bindEnd = bind.after();
        Element oid;
        if (!read_element(bind.content, bindEnd, kTagOid, oid))
            return 0;
        const unsigned char* v = oid.after();
        // A VarBind with a name but no value fails the whole message.
        if (v >= bindEnd)
            return 0;
        // The value is read under whatever tag it carries, so only its length is checked here; the
        // tag goes to visit.
        const unsigned char valueTag = *v;
        Element value;
        if (!read_element(v, bindEnd, valueTag, value))
            return 0;
        visit(oid.content, oid.size, valueTag, value.content, value.size);
        // Jumping to bindEnd skips any bytes inside a VarBind after its value.
        p = bindEnd;
    }
    // visit has already run for each VarBind read before a failure, so callers may have seen some
    // VarBinds of a message that returns 0.
    return 1;
}

}  // namespace
