// Device-ID queries of one printer by SNMP, for the network transport.
#include "device/SnmpDeviceIdQuery.h"

#include "common/Variant.h"
#include "device/SnmpDeviceId.h"
#include "device/SnmpHandler.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Room for any datagram a device-ID reply can be: the ID is at most 2048
// bytes, but a longer reply must be seen whole to be judged well formed.
constexpr int kReplyCapacity = 65536;

struct Target {
    std::string address;
    unsigned ipv6 = 0;
};

bool parse_target(const char* text, Target& out)
{
    if (!text || !*text)
        return false;
    const size_t n = std::strlen(text);
    if (std::strncmp(text, "udp6:[", 6) == 0) {
        if (n < 8 || text[n - 1] != ']')
            return false;
        out.address.assign(text + 6, n - 7);
        out.ipv6 = 1;
        return true;
    }
    out.address = text;
    out.ipv6 = std::strchr(text, ':') ? 1 : 0;
    return true;
}

void clear(char* buf, int size)
{
    if (buf && size > 0)
        buf[0] = '\0';
}

bool usable(const char* target, char* buf, int size)
{
    return target && buf && size > 0;
}

// Empties buf and sets up one exchange of the mode (0 unicast, 1
// broadcast) with the target, its replies going into space; false when the
// arguments or the target are unusable.
bool prepare(const char* target, char* buf, int size, int mode, Target& t, std::vector<char>& space,
             snmp_data_t& data)
{
    clear(buf, size);
    if (!usable(target, buf, size) || !parse_target(target, t))
        return false;
    space.assign(kReplyCapacity, 0);
    data.running = 1;
    data.mode = mode;
    data.buffer = space.data();
    data.size = kReplyCapacity;
    data.ipv6 = t.ipv6;
    return true;
}

struct FirstAnswer {
    snmp_data_t* exchange;
    char* buf;
    int size;
    bool found = false;
};

// The first device ID ends the sweep instead of waiting out the budget.
void keep_first(const char*, const char* deviceId, int length, void* context)
{
    auto* first = static_cast<FirstAnswer*>(context);
    if (first->found || length <= 0)
        return;
    int n = length < first->size - 1 ? length : first->size - 1;
    std::memcpy(first->buf, deviceId, static_cast<size_t>(n));
    first->buf[n] = '\0';
    first->found = true;
    first->exchange->running = 0;
}

}  // namespace

int snmpGetDeviceID(const char* /*target*/, char* buf, int size)
{
    clear(buf, size);
    return -1;
}

int snmp_get_deviceid(const char* target, char* buf, int size)
{
    if (zeltrak::variant() == zeltrak::Variant::Tool)
        return snmpGetDeviceID(target, buf, size);
    return zeltrak::snmp_query_deviceid(target, buf, size);
}

int zeltrak::snmp_query_deviceid(const char* target, char* buf, int size)
{
    Target t;
    std::vector<char> reply;
    snmp_data_t data {};
    if (!prepare(target, buf, size, 0, t, reply, data))
        return -1;
    const char* addresses[] = {t.address.c_str()};
    // The wait ends with or without a reply; only a reply names a source.
    if (snmp_handler(&data, addresses, 1) != 0 || !data.source[0])
        return -1;
    if (!parseForDeviceId(reinterpret_cast<const unsigned char*>(reply.data()), data.size, buf, size))
        return -1;
    return buf[0] ? 0 : -1;
}

int snmp_get_deviceid_broadcast(const char* target, char* buf, int size)
{
    if (zeltrak::variant() == zeltrak::Variant::Tool)
        return snmpGetDeviceID(target, buf, size);
    Target t;
    std::vector<char> scratch;
    snmp_data_t data {};
    if (!prepare(target, buf, size, 1, t, scratch, data))
        return -1;
    FirstAnswer first {&data, buf, size};
    data.callback = keep_first;
    data.context = &first;
    const char* addresses[] = {t.address.c_str()};
    return snmp_handler(&data, addresses, 1) == 0 && first.found ? 0 : -1;
}
