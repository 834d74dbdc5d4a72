// Writing state file lines.
#include "SimStateText.h"

#include <QByteArray>

namespace tooltest {

std::string state_hex(const std::string& text)
{
    // Each byte becomes two lowercase hex digits ("ab" gives "6162"), so spaces in a value cannot
    // split the line's fields.
    return text.empty() ? "-" : QByteArray::fromStdString(text).toHex().toStdString();
}

std::string state_header()
{
    // The format line comes first, then the super administrator's password in the same hex form.
    return "zeltrak-printer-state 1\nsuper " + state_hex("72950318640257k!") + "\n";
}

std::string state_account(int role, const std::string& name, const std::string& password)
{
    // Role, hex name, hex password and a fixed timestamp, separated by spaces and ended by a
    // newline.
    return "account " + std::to_string(role) + " " + state_hex(name) + " " + state_hex(password) +
           " 20260101000000\n";
}

std::string state_switches(int machines, int users, int copy)
{
    // Gives three lines numbered 1 to 3 in order: (0, 1, 1) gives "switch 1 0", "switch 2 1" and
    // "switch 3 1".
    return "switch 1 " + std::to_string(machines) + "\nswitch 2 " + std::to_string(users) + "\nswitch 3 " +
           std::to_string(copy) + "\n";
}

std::string state_print_job(const char* time, const std::string& user, const std::string& host,
                            const std::string& document, int paper, int kind, int port, int result, int pages)
{
    // time is written as given, not in hex, so it must hold no spaces; the numbers follow in the
    // order paper, kind, port, result, pages.
    std::string line = "printlog " + std::string(time) + " " + state_hex(user) + " " + state_hex(host) + " " +
                       state_hex(document);
    for (int value : {paper, kind, port, result, pages})
        line += " " + std::to_string(value);
    return line + "\n";
}

std::string state_login(const char* time, const std::string& user, int role)
{
    // As in the print log, only the user is hex-encoded; time and role are written as they are.
    return "loginlog " + std::string(time) + " " + state_hex(user) + " " + std::to_string(role) + "\n";
}

}  // namespace tooltest
