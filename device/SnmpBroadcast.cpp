// Discovery sweeps over IPv4 and IPv6.
#include "device/SnmpBroadcast.h"

namespace {

// Fills one discovery exchange and runs it; ipv6 chooses the socket family and how snmp_handler
// reads the address texts.
int sweep(const char* const* addresses, int count, char* buffer, int size, SnmpReplyCallback callback,
          void* context, unsigned ipv6)
{
    // Returns 0 without opening a socket, whereas snmp_handler would return -1 for a count of 0.
    if (count == 0)
        return 0;
    snmp_data_t data {};
    data.running = 1;
    // Mode 1 means every answering reply is parsed and its device ID reported through callback.
    data.mode = 1;
    data.buffer = buffer;
    data.size = size;
    data.callback = callback;
    data.context = context;
    data.ipv6 = ipv6;
    return snmp_handler(&data, addresses, count);
}

}  // namespace

int snmp_broadcast(const char* const* addresses, int count, char* buffer, int size, SnmpReplyCallback callback,
                   void* context)
{
    return sweep(addresses, count, buffer, size, callback, context, 0);
}

int snmp_broadcast6(const char* const* addresses, int count, char* buffer, int size, SnmpReplyCallback callback,
                    void* context)
{
    return sweep(addresses, count, buffer, size, callback, context, 1);
}
