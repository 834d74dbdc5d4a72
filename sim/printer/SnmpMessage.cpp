// BER reading of requests and writing of responses for the printer's SNMP agent.
#include "SnmpMessage.h"

namespace zeltrak::sim {

namespace {

// One element at the reader's position: tag, then content within bounds.
class Reader {
public:
    // The position moves only when an element is read in full, so a failed read leaves the reader
    // where it was.
    explicit Reader(std::span<const uint8_t> data) : m_data(data) {}

    // Reads a one-byte tag that must match, then a definite length: the short form, or the long
    // form with 1 to 3 length bytes. The indefinite form (0x80) and longer lengths are rejected.
    // For example, 30 81 C8 gives a count of 1 and a length of 200. The content must lie wholly
    // inside the data.
    bool element(uint8_t tag, std::span<const uint8_t>& content)
    {
        if (m_pos >= m_data.size() || m_data[m_pos] != tag)
            return false;
        size_t pos = m_pos + 1;
        if (pos >= m_data.size())
            return false;
        size_t length = m_data[pos++];
        if (length & 0x80) {
            const size_t count = length & 0x7F;
            // pos is at most the size here, so the subtraction cannot wrap.
            if (count == 0 || count > 3 || m_data.size() - pos < count)
                return false;
            length = 0;
            for (size_t i = 0; i < count; ++i)
                length = (length << 8) | m_data[pos++];
        }
        if (length > m_data.size() - pos)
            return false;
        content = m_data.subspan(pos, length);
        m_pos = pos + length;
        return true;
    }

    // Takes whatever tag comes next; used where several tags are accepted (the PDU, a value).
    bool any_element(uint8_t& tag, std::span<const uint8_t>& content)
    {
        if (m_pos >= m_data.size())
            return false;
        tag = m_data[m_pos];
        return element(tag, content);
    }

    bool at_end() const { return m_pos == m_data.size(); }

private:
    std::span<const uint8_t> m_data;
    size_t m_pos = 0;
};

// Writes the BER definite length: the short form below 128, otherwise 0x81 to 0x83 followed by the
// big-endian bytes. For example, 300 becomes 82 01 2C.
void put_length(Bytes& out, size_t length)
{
    if (length < 0x80) {
        out.push_back(static_cast<uint8_t>(length));
    } else if (length <= 0xFF) {
        out.push_back(0x81);
        out.push_back(static_cast<uint8_t>(length));
    } else if (length <= 0xFFFF) {
        out.push_back(0x82);
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(length));
    } else {
        out.push_back(0x83);
        out.push_back(static_cast<uint8_t>(length >> 16));
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(length));
    }
}

Bytes tlv(uint8_t tag, const Bytes& content)
{
    Bytes out {tag};
    put_length(out, content.size());
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

// Writes only the low byte of value as the INTEGER's single content byte.
Bytes small_integer(int value)
{
    return tlv(0x02, Bytes {static_cast<uint8_t>(value)});
}

void append(Bytes& to, const Bytes& what)
{
    to.insert(to.end(), what.begin(), what.end());
}

}  // namespace

// The message must be a single SEQUENCE with nothing after it. The error fields of the request are
// parsed but ignored, and each binding's value is read only to be skipped. If a binding fails,
// `out` already holds the earlier fields and part of the OID list, so use it only on 0.
int decode_request(std::span<const uint8_t> message, SnmpRequest& out)
{
    Reader top(message);
    std::span<const uint8_t> body;
    if (!top.element(0x30, body) || !top.at_end())
        return -1;
    Reader r(body);
    std::span<const uint8_t> version, community, pdu;
    // Requiring exactly one version byte makes version[0] below safe to read.
    if (!r.element(0x02, version) || version.size() != 1 || !r.element(0x04, community))
        return -1;
    uint8_t pduTag = 0;
    if (!r.any_element(pduTag, pdu) || (pduTag != kPduGet && pduTag != kPduGetNext))
        return -1;
    Reader p(pdu);
    std::span<const uint8_t> requestId, errorStatus, errorIndex, list;
    if (!p.element(0x02, requestId) || requestId.empty() || !p.element(0x02, errorStatus) ||
        !p.element(0x02, errorIndex) || !p.element(0x30, list))
        return -1;
    out.version = version[0];
    out.community.assign(community.begin(), community.end());
    out.pdu = pduTag;
    out.requestId.assign(requestId.begin(), requestId.end());
    // Cleared so that a reused SnmpRequest does not keep OIDs from an earlier request.
    out.oids.clear();
    Reader l(list);
    while (!l.at_end()) {
        std::span<const uint8_t> bind, oid, value;
        uint8_t valueTag = 0;
        if (!l.element(0x30, bind))
            return -1;
        Reader b(bind);
        if (!b.element(0x06, oid) || !b.any_element(valueTag, value))
            return -1;
        out.oids.emplace_back(oid.begin(), oid.end());
    }
    return 0;
}

// Built from the inside out, because every TLV needs the length of its finished content. The
// request ID's bytes are copied back unchanged, whatever their length.
Bytes encode_response(const SnmpRequest& request, int errorStatus, int errorIndex,
                      const std::vector<VarBindAnswer>& binds)
{
    Bytes list;
    for (const VarBindAnswer& b : binds) {
        Bytes bind = tlv(0x06, b.oid);
        append(bind, tlv(b.tag, b.value));
        append(list, tlv(0x30, bind));
    }
    Bytes pdu = tlv(0x02, request.requestId);
    append(pdu, small_integer(errorStatus));
    append(pdu, small_integer(errorIndex));
    append(pdu, tlv(0x30, list));

    Bytes body = small_integer(request.version);
    append(body, tlv(0x04, Bytes(request.community.begin(), request.community.end())));
    append(body, tlv(kPduResponse, pdu));
    return tlv(0x30, body);
}

}  // namespace zeltrak::sim
