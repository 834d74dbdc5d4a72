// What the simulated printer keeps for its security: accounts, whitelists, switches and audit logs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zeltrak::sim::devicecmd {

inline constexpr const char* kSuperAdminName = "Admin";
inline constexpr const char* kFactoryPassword = "72950318640257k!";

inline constexpr size_t kMaxSecurityAdmins = 3;
inline constexpr size_t kMaxAuditors = 10;
inline constexpr size_t kMaxMachines = 512;
inline constexpr size_t kMaxUsers = 512;
// Each log keeps its newest entries up to this count.
inline constexpr size_t kMaxLogEntries = 1000;
inline constexpr size_t kMinPassword = 6;
inline constexpr size_t kMaxPassword = 16;
inline constexpr size_t kMaxName = 32;
inline constexpr size_t kMaxPcId = 64;

// A security administrator (role 1) or an auditor (role 2).
struct Account {
    std::string name;
    std::string password;
    std::string created;  // time text
    uint8_t role = 1;
};

struct MachineEntry {
    std::string pcId;
    std::string cpuId;
    std::string created;
};

struct UserEntry {
    std::string name;
    std::string created;
};

struct PrintLogEntry {
    std::string time;
    std::string user;
    std::string host;      // the computer that sent the job
    std::string document;
    uint8_t paper = 3;     // the log's paper codes (3 A4)
    uint8_t kind = 1;      // 1 print
    uint8_t port = 1;      // 1 USB, 4 raw port 9100
    uint8_t result = 1;    // 1 completed, 0 cancelled
    uint16_t pages = 0;
};

struct LoginLogEntry {
    std::string time;
    std::string user;
    uint8_t role = 0xFF;  // the account's role; 0xFF for a name the printer does not know
};

struct FunctionLogEntry {
    std::string time;
    std::string user;
    uint8_t function = 0;
    uint8_t state = 0;
    uint8_t role = 0;
};

struct SecurityState {
    std::string superAdminPassword = kFactoryPassword;
    std::vector<Account> accounts;  // in creation order
    std::vector<MachineEntry> machines;
    std::vector<UserEntry> users;
    // Machine whitelist, user whitelist, copy function: 1 on, 0 off.
    uint8_t switches[3] = {0, 0, 0};
    std::vector<PrintLogEntry> printLog;
    std::vector<LoginLogEntry> loginLog;
    std::vector<FunctionLogEntry> functionLog;
};

}  // namespace zeltrak::sim::devicecmd
