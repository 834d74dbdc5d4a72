// Lines of the simulated printer's state file, for tests that set up its accounts, switches and logs.
#pragma once

#include <string>

namespace tooltest {

// A text field as the state file holds it: hex, "-" when empty.
std::string state_hex(const std::string& text);
// The file's first lines: its mark and the super administrator's factory password.
std::string state_header();
// A security administrator (role 1) or an auditor (role 2).
std::string state_account(int role, const std::string& name, const std::string& password);
// The three switches: machine whitelist, user whitelist, copy (1 on).
std::string state_switches(int machines, int users, int copy);
std::string state_print_job(const char* time, const std::string& user, const std::string& host,
                            const std::string& document, int paper, int kind, int port, int result, int pages);
std::string state_login(const char* time, const std::string& user, int role);

}  // namespace tooltest
