// Writing and reading the state file.
#include "StateFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zeltrak::sim::devicecmd {

namespace {

// The first line of every state file; load_state refuses a file whose first line differs.
constexpr const char* kMagicLine = "zeltrak-printer-state 1";

// Each text becomes one whitespace-free word of two lowercase hex digits per byte, e.g. "Ab" gives
// "4162"; an empty text gives "-", so the field is never missing.
std::string to_hex(const std::string& text)
{
    if (text.empty())
        return "-";
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The inverse of to_hex: "-" gives an empty text, an odd number of characters fails, and each pair
// is read with sscanf's %2x.
bool from_hex(const std::string& hex, std::string& text)
{
    text.clear();
    if (hex == "-")
        return true;
    if (hex.size() % 2)
        return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        if (std::sscanf(hex.c_str() + i, "%2x", &value) != 1)
            return false;
        text += static_cast<char>(value);
    }
    return true;
}

// Setting areas are hex-encoded the same way; an empty area is written as "-".
std::string bytes_hex(const std::vector<uint8_t>& data)
{
    return to_hex(std::string(data.begin(), data.end()));
}

// Time texts are written as they are, so they must hold no whitespace, because the reader takes
// each one as a single word.
std::string plain(const std::string& text)
{
    return text.empty() ? "-" : text;
}

std::string unplain(const std::string& text)
{
    return text == "-" ? "" : text;
}

// One line's fields after the keyword.
struct Fields {
    std::istringstream in;
    // Cleared by any field that is missing or unreadable; the caller checks it once after the
    // whole line.
    bool ok = true;

    explicit Fields(const std::string& rest) : in(rest) {}

    std::string word()
    {
        std::string w;
        // Reading past the last word clears ok and returns an empty word.
        if (!(in >> w))
            ok = false;
        return w;
    }
    std::string text()
    {
        std::string t;
        if (!from_hex(word(), t))
            ok = false;
        return t;
    }
    // Decimal only: an empty word, trailing characters or a value above max clears ok, e.g. "256"
    // with max 255.
    unsigned number(unsigned max)
    {
        const std::string w = word();
        char* end = nullptr;
        const unsigned long v = std::strtoul(w.c_str(), &end, 10);
        if (w.empty() || *end || v > max)
            ok = false;
        // The value is returned even when ok was cleared; load_state then fails the whole file.
        return static_cast<unsigned>(v);
    }
};

}  // namespace

int save_state(const std::string& path, const SecurityState& state, const SettingsStore& settings, std::string& error)
{
    std::ostringstream out;
    // Records are written in a fixed order, but load_state accepts keywords in any order.
    out << kMagicLine << "\n";
    out << "super " << to_hex(state.superAdminPassword) << "\n";
    for (const Account& a : state.accounts)
        out << "account " << unsigned(a.role) << " " << to_hex(a.name) << " " << to_hex(a.password) << " "
            << plain(a.created) << "\n";
    for (const MachineEntry& m : state.machines)
        out << "machine " << to_hex(m.pcId) << " " << to_hex(m.cpuId) << " " << plain(m.created) << "\n";
    for (const UserEntry& u : state.users)
        out << "user " << to_hex(u.name) << " " << plain(u.created) << "\n";
    // Switches are numbered from 1 in the file.
    for (int f = 0; f < 3; ++f)
        out << "switch " << f + 1 << " " << unsigned(state.switches[f]) << "\n";
    for (const PrintLogEntry& e : state.printLog)
        out << "printlog " << plain(e.time) << " " << to_hex(e.user) << " " << to_hex(e.host) << " "
            << to_hex(e.document) << " " << unsigned(e.paper) << " " << unsigned(e.kind) << " " << unsigned(e.port)
            << " " << unsigned(e.result) << " " << e.pages << "\n";
    for (const LoginLogEntry& e : state.loginLog)
        out << "loginlog " << plain(e.time) << " " << to_hex(e.user) << " " << unsigned(e.role) << "\n";
    for (const FunctionLogEntry& e : state.functionLog)
        out << "functionlog " << plain(e.time) << " " << to_hex(e.user) << " " << unsigned(e.function) << " "
            << unsigned(e.state) << " " << unsigned(e.role) << "\n";
    // Keys are written as decimal, e.g. key(0x0107, 7) is 67335.
    for (const auto& [key, value] : settings.all())
        out << "setting " << key << " " << bytes_hex(value) << "\n";

    // Written to a .new file and renamed over path, so a failed write leaves the previous file
    // whole; the temporary file is removed on failure.
    const std::string temp = path + ".new";
    const std::string text = out.str();
    std::FILE* f = std::fopen(temp.c_str(), "w");
    if (!f) {
        error = temp + ": " + std::strerror(errno);
        return -1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool flushed = std::fflush(f) == 0;
    // fclose runs first, so the file is closed on every path; rename is tried only after the
    // write, flush and close have succeeded.
    if (std::fclose(f) != 0 || !written || !flushed || std::rename(temp.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return -1;
    }
    return 0;
}

int load_state(const std::string& path, SecurityState& state, SettingsStore& settings, std::string& error)
{
    // A missing file returns 1 and leaves state and settings as they are; any other access failure
    // goes on to the open below.
    if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT)
        return 1;
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return -1;
    }
    std::string line;
    if (!std::getline(in, line) || line != kMagicLine) {
        error = path + ": not a printer state file";
        return -1;
    }
    // Parsed into copies that are assigned only at the end, so a damaged line leaves the caller's
    // state untouched.
    SecurityState loaded;
    // Starts from the current settings, so areas the file lacks keep their present values.
    SettingsStore loadedSettings = settings;
    // Counts file lines, the magic line being 1, so the error names the damaged line; blank lines
    // are counted too.
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty())
            continue;
        const size_t space = line.find(' ');
        const std::string keyword = line.substr(0, space);
        Fields f(space == std::string::npos ? "" : line.substr(space + 1));
        if (keyword == "super") {
            loaded.superAdminPassword = f.text();
        } else if (keyword == "account") {
            Account a;
            // A role above 2 marks the line damaged.
            a.role = static_cast<uint8_t>(f.number(2));
            a.name = f.text();
            a.password = f.text();
            a.created = unplain(f.word());
            loaded.accounts.push_back(a);
        } else if (keyword == "machine") {
            MachineEntry m;
            m.pcId = f.text();
            m.cpuId = f.text();
            m.created = unplain(f.word());
            loaded.machines.push_back(m);
        } else if (keyword == "user") {
            UserEntry u;
            u.name = f.text();
            u.created = unplain(f.word());
            loaded.users.push_back(u);
        } else if (keyword == "switch") {
            const unsigned function = f.number(3);
            const unsigned on = f.number(1);
            // Function 0 passes number() but sets nothing; 1 to 3 name switches[0] to switches[2].
            if (function >= 1)
                loaded.switches[function - 1] = static_cast<uint8_t>(on);
        } else if (keyword == "printlog") {
            PrintLogEntry e;
            e.time = unplain(f.word());
            e.user = f.text();
            e.host = f.text();
            e.document = f.text();
            e.paper = static_cast<uint8_t>(f.number(255));
            e.kind = static_cast<uint8_t>(f.number(255));
            e.port = static_cast<uint8_t>(f.number(255));
            e.result = static_cast<uint8_t>(f.number(255));
            e.pages = static_cast<uint16_t>(f.number(65535));
            loaded.printLog.push_back(e);
        } else if (keyword == "loginlog") {
            LoginLogEntry e;
            e.time = unplain(f.word());
            e.user = f.text();
            e.role = static_cast<uint8_t>(f.number(255));
            loaded.loginLog.push_back(e);
        } else if (keyword == "functionlog") {
            FunctionLogEntry e;
            e.time = unplain(f.word());
            e.user = f.text();
            e.function = static_cast<uint8_t>(f.number(255));
            e.state = static_cast<uint8_t>(f.number(255));
            e.role = static_cast<uint8_t>(f.number(255));
            loaded.functionLog.push_back(e);
        } else if (keyword == "setting") {
            // A key has at most 24 bits: 16 for the command and 8 for the sub-code.
            const unsigned key = f.number(0xFFFFFF);
            const std::string data = f.text();
            // put ignores keys the store has no area for, and fits the data to the area's size.
            loadedSettings.put(key, std::vector<uint8_t>(data.begin(), data.end()));
        } else {
            // An unknown keyword is a damaged line.
            f.ok = false;
        }
        if (!f.ok) {
            error = path + ":" + std::to_string(number) + ": damaged line";
            return -1;
        }
    }
    state = std::move(loaded);
    settings = std::move(loadedSettings);
    return 0;
}

}  // namespace zeltrak::sim::devicecmd
