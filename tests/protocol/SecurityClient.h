// The security management exchanges as the tool makes them (open, one command, close), for the printer tests.
#pragma once

#include "device/Printer_struct.h"
#include "protocol/AuthorizeExchanges.h"
#include "protocol/LShell.h"

#include <cstdint>
#include <string>
#include <vector>

namespace protocoltest {

struct Login {
    std::string user;
    std::string operatorId;
    uint32_t checkCode = 0;
    uint8_t role = 0;
};

// Every call opens the printer, sends its command(s) and closes, as the
// tool's worker does; results are those of LShell (tool variant: 0 or -1).
class SecurityClient {
public:
    SecurityClient(LShell& shell, const Printer_struct& printer) : m_shell(shell), m_printer(printer) {}

    zeltrak::protocol::AuthorizeSend sender();

    // login_handshake's result; out filled on 0.
    int login(const std::string& user, const std::string& password, Login* out = nullptr);
    int addAccount(const Login& op, const std::string& name, const std::string& password, uint8_t role,
                   const char* confirm = nullptr);
    int deleteAccount(const Login& op, const std::string& name, uint8_t role);
    int changePassword(const Login& op, const std::string& name, const std::string& password,
                       const char* confirm = nullptr, uint8_t role = 1);
    int setSwitch(const Login& op, uint8_t function, uint8_t state);
    int switchState(const Login& op, uint8_t function, uint8_t* state);
    int machine(const Login& op, uint8_t action, const std::string& pcId, const std::string& cpuId = "cpu",
                const std::string& time = "");
    int user(const Login& op, uint8_t action, const std::string& name);
    int logout(const Login& op);

    // The entries of a list up to its end mark (paged_list_query's result);
    // roleField is the request's role byte (the op's role when negative).
    int list(const Login& op, zeltrak::protocol::AuthorizeList list, std::vector<std::vector<uint8_t>>& entries,
             int roleField = -1);
    // The name texts of a list: account names, PC IDs, user names, log user names.
    std::vector<std::string> names(const Login& op, zeltrak::protocol::AuthorizeList list, int roleField = -1);

private:
    // One account operation as the tool sends it; without a password both
    // password fields stay empty.
    int sendAccount(const Login& op, uint8_t operation, const std::string& name, const char* password,
                    const char* confirm, uint8_t role);

    LShell& m_shell;
    Printer_struct m_printer;
};

}  // namespace protocoltest
