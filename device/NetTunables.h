// Ports and waits of the network transport and the SNMP query, with the overrides test builds accept.
#pragma once

namespace zeltrak::net {

// The printer's raw port (job streams and command packets) and its SNMP agent.
inline constexpr int kRawPort = 9100;
inline constexpr int kSnmpPort = 161;
// The scanner's port of a network MFP (the scan session's 8-byte commands).
inline constexpr int kScanPort = 53010;

// Waits of the TCP transport, and the slack of an SNMP exchange beyond one
// second per address asked.
inline constexpr int kConnectTimeoutMs = 5000;
inline constexpr int kWriteTimeoutMs = 15000;
inline constexpr int kReadTimeoutMs = 30000;
inline constexpr int kSnmpSlackMs = 4000;

// Each value below is the constant above, unless a test build finds the
// named environment variable set to a positive number: tests run their
// printers on free ports side by side and do not wait half a minute for a
// time-out. Installed builds always use the constants.
int raw_port();           // ZELTRAK_RAW_PORT
int snmp_port();          // ZELTRAK_SNMP_PORT
int scan_port();          // ZELTRAK_SCAN_PORT
int connect_timeout_ms(); // ZELTRAK_NET_CONNECT_MS
int write_timeout_ms();   // ZELTRAK_NET_WRITE_MS
int read_timeout_ms();    // ZELTRAK_NET_READ_MS
// The whole reply budget of an exchange that asked count addresses:
// count seconds plus the slack (ZELTRAK_SNMP_SLACK_MS).
int snmp_reply_budget_ms(int count);

}  // namespace zeltrak::net
