// Reading the test overrides of the network ports and waits.
#include "device/NetTunables.h"

#include "common/SystemPaths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace zeltrak::net {

namespace {

int setting_or(const char* name, int fallback, int max)
{
    const char* text = zeltrak::paths::testSetting(name);
    // An unset or empty setting keeps the fallback.
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    // errno is cleared first because strtol sets it only on failure such as overflow; a stale
    // value would otherwise reject a good number.
    errno = 0;
    long value = std::strtol(text, &end, 10);
    // Trailing text, zero, negatives and values above max all fall back: "9100x", "0" and "70000"
    // for a port give the constant.
    if (errno != 0 || *end != '\0' || value <= 0 || value > max)
        return fallback;
    return static_cast<int>(value);
}

}  // namespace

int raw_port()
{
    return setting_or("ZELTRAK_RAW_PORT", kRawPort, 65535);
}

int snmp_port()
{
    return setting_or("ZELTRAK_SNMP_PORT", kSnmpPort, 65535);
}

int scan_port()
{
    return setting_or("ZELTRAK_SCAN_PORT", kScanPort, 65535);
}

int connect_timeout_ms()
{
    return setting_or("ZELTRAK_NET_CONNECT_MS", kConnectTimeoutMs, INT_MAX);
}

int write_timeout_ms()
{
    return setting_or("ZELTRAK_NET_WRITE_MS", kWriteTimeoutMs, INT_MAX);
}

int read_timeout_ms()
{
    return setting_or("ZELTRAK_NET_READ_MS", kReadTimeoutMs, INT_MAX);
}

int snmp_reply_budget_ms(int count)
{
    // Capping the slack at INT_MAX / 2 leaves room for the per-address seconds before the clamp
    // below.
    const int slack = setting_or("ZELTRAK_SNMP_SLACK_MS", kSnmpSlackMs, INT_MAX / 2);
    // A sweep of many addresses must not overflow into a negative budget.
    const long long total = static_cast<long long>(count < 0 ? 0 : count) * 1000 + slack;
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

}  // namespace zeltrak::net
