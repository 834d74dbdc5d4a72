// The backend's configuration file "zeltrak.conf": which scanners to offer.
#pragma once

#include <string>
#include <vector>

namespace zeltrak::sane {

// One line of the file:
//   net HOST[:PORT]   a network MFP (HOST may be [IPv6]); PORT defaults to
//                     the scanner's standard port
//   usb               the supported printers on the USB bus
// Blank lines and lines starting with '#' are ignored; a line that is
// neither is skipped with a diagnostic.
struct ConfigEntry {
    enum Kind { Net, Usb } kind = Usb;
    std::string host;  // Net
    int port = 0;      // Net; 0 = the standard port
};

std::vector<ConfigEntry> parse_config(const std::string& text);

// The folders searched for the file, as SANE's own backends do: the
// colon-separated list in SANE_CONFIG_DIR, followed by the system's folder
// when that variable is unset or ends with a colon.
std::vector<std::string> config_dirs();

// The entries of the first "zeltrak.conf" found; without a file, "usb".
std::vector<ConfigEntry> read_config();

}  // namespace zeltrak::sane
