// Reading "zeltrak.conf".
#include "sane/SaneConfig.h"

#include "common/Log.h"
#include "common/SafeText.h"
#include "common/SystemPaths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zeltrak::sane {

namespace {

// File name looked for in each folder that config_dirs returns; it is also the name used in
// diagnostics.
constexpr const char* kConfigName = "zeltrak.conf";

std::string trimmed(const std::string& s)
{
    // Spaces, tabs and carriage returns are cut from both ends, so files with CRLF line endings
    // parse the same. A line of only blanks becomes empty and is skipped as blank.
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// "HOST", "HOST:PORT", "[V6]" or "[V6]:PORT"; false when malformed.
bool parse_host_port(const std::string& text, ConfigEntry& entry)
{
    std::string host = text;
    std::string port;
    // Bracketed form: "[fe80::1]:8080" gives host "fe80::1" and port text "8080". Anything after
    // ']' other than ":PORT" is refused, and "[]" fails later with an empty host.
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos)
            return false;
        host = text.substr(1, close - 1);
        const std::string rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':')
                return false;
            port = rest.substr(1);
        }
    } else if (const size_t colon = text.rfind(':'); colon != std::string::npos) {
        if (text.find(':') != colon)
            return false;  // a bare IPv6 address needs its brackets
        // With exactly one colon, "scanner:9100" splits at it. A text with no colon stays whole as
        // the host, with no port.
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    // ":9100" and "[]" both arrive here with an empty host.
    if (host.empty())
        return false;
    entry.host = host;
    // Port 0 means the standard port unless port text follows.
    entry.port = 0;
    if (!port.empty()) {
        char* end = nullptr;
        const long n = std::strtol(port.c_str(), &end, 10);
        // strtol must use up the whole text and the value must be in 1..65535, so "0", "70000" and
        // "80x" are all refused.
        if (*end || n < 1 || n > 65535)
            return false;
        entry.port = int(n);
    }
    return true;
}

}  // namespace

std::vector<ConfigEntry> parse_config(const std::string& text)
{
    std::vector<ConfigEntry> entries;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string keyword, argument, extra;
        // A third word is read only so that a trailing token can be caught: "usb now" and "net a
        // b" both fall through to the diagnostic.
        words >> keyword >> argument >> extra;
        ConfigEntry entry;
        // "usb" takes no argument. "net" needs exactly one argument that parse_host_port accepts,
        // so "net" alone fails there with an empty host.
        if (keyword == "usb" && argument.empty()) {
            entry.kind = ConfigEntry::Usb;
            entries.push_back(entry);
        } else if (keyword == "net" && extra.empty() && parse_host_port(argument, entry)) {
            entry.kind = ConfigEntry::Net;
            entries.push_back(entry);
        } else {
            pklog("sane: %s: line not understood: %s", kConfigName, zeltrak::safe_text(line.c_str(), 256).c_str());
        }
    }
    return entries;
}

std::vector<std::string> config_dirs()
{
    std::vector<std::string> dirs;
    const char* list = std::getenv("SANE_CONFIG_DIR");
    // An unset or empty variable gives only the system folder. "/a::/b:" gives "/a" and "/b",
    // skipping the empty piece, and then the system folder because of the trailing colon. "/a"
    // alone gives only "/a".
    bool withSystem = !list || !*list;
    if (list && *list) {
        std::string all(list);
        withSystem = all.back() == ':';
        std::istringstream in(all);
        std::string dir;
        while (std::getline(in, dir, ':'))
            if (!dir.empty())
                dirs.push_back(dir);
    }
    if (withSystem)
        dirs.push_back(zeltrak::paths::resolve(zeltrak::paths::kSaneConfigDir));
    return dirs;
}

std::vector<ConfigEntry> read_config()
{
    // Only the first folder whose file opens counts. An empty file there gives no entries, and
    // later folders are not read.
    for (const std::string& dir : config_dirs()) {
        std::ifstream file(dir + "/" + kConfigName);
        if (!file)
            continue;
        std::ostringstream text;
        text << file.rdbuf();
        return parse_config(text.str());
    }
    // Without any file there is one default entry, whose kind is Usb, so the USB bus is still
    // searched.
    return {ConfigEntry {}};
}

}  // namespace zeltrak::sane
