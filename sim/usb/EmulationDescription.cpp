// Parsing the emulated bus description.
#include "EmulationDescription.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zeltrak::usbemu {

namespace {

// Splits a line into words; a double-quoted word may hold blanks.
bool split_words(const std::string& line, std::vector<std::string>& words)
{
    // The vector is cleared first, so the caller can reuse one vector for every line.
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        // A '#' ends the line only where a word would start. Inside a word or between quotes it is
        // kept as text.
        if (i >= line.size() || line[i] == '#')
            break;
        std::string word;
        bool quoted = false;
        // A word runs to the next blank outside quotes. Quotes only switch the mode and are
        // dropped, so a"b c"d is the single word ab cd.
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            char c = line[i++];
            if (c == '"') {
                quoted = !quoted;
            } else if (quoted && c == '\\' && i < line.size()) {
                word.push_back(line[i++]);
            } else {
                word.push_back(c);
            }
        }
        // The line ended while still inside quotes. The caller reports this as an unbalanced
        // quote.
        if (quoted)
            return false;
        words.push_back(word);
    }
    return true;
}

bool parse_number(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // Base 0 accepts decimal, 0x-prefixed hex and 0-prefixed octal, so "31", "0x1f" and "037" all
    // give 31.
    long v = std::strtol(text.c_str(), &end, 0);
    // The whole text must be consumed, so "12ab" fails. An overflowing value comes back as
    // LONG_MAX and falls outside 0 to 0xFFFF.
    if (*end != '\0' || v < 0 || v > 0xFFFF)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool set_fault(EmulatedDevice& device, const std::string& name)
{
    if (name == "busy")
        device.busy = true;
    else if (name == "unplugged")
        device.unplugged = true;
    else if (name == "timeout")
        device.timeout = true;
    else if (name == "deviceid-le")
        device.deviceIdLittleEndian = true;
    else if (name == "no-serial")
        device.noSerial = true;
    else if (name == "access")
        device.accessDenied = true;
    else if (name == "unconfigured")
        device.unconfigured = true;
    else if (name == "open-denied")
        device.openDenied = true;
    else
        return false;
    return true;
}

bool parse_device(const std::vector<std::string>& words, EmulatedDevice& device, std::string& error)
{
    // Word 0 is the keyword "device". Every later word must be key=value, split at its first '=',
    // so a value may itself contain '='.
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        size_t eq = word.find('=');
        if (eq == std::string::npos) {
            error = "expected key=value: " + word;
            return false;
        }
        const std::string key = word.substr(0, eq);
        const std::string value = word.substr(eq + 1);
        bool ok = true;
        if (key == "bus")
            ok = parse_number(value, device.bus) && device.bus <= 255;
        else if (key == "address")
            ok = parse_number(value, device.address) && device.address <= 255;
        else if (key == "vid")
            ok = parse_number(value, device.vendorId);
        else if (key == "pid")
            ok = parse_number(value, device.productId);
        else if (key == "serial")
            device.serial = value;
        else if (key == "manufacturer")
            device.manufacturer = value;
        else if (key == "product")
            device.product = value;
        else if (key == "device-id")
            device.deviceId = value;
        else if (key == "printer")
            device.printer = value;
        else if (key == "faults") {
            std::stringstream names(value);
            std::string name;
            // Fault names are comma separated. Empty names, as from ",," or a trailing comma, are
            // skipped. The first unknown name stops the loop and fails the whole word.
            while (ok && std::getline(names, name, ','))
                ok = name.empty() || set_fault(device, name);
        } else {
            error = "unknown key: " + key;
            return false;
        }
        if (!ok) {
            error = "bad value: " + word;
            return false;
        }
    }
    return true;
}

}  // namespace

bool read_description(const std::string& path, EmulationDescription& description, std::string& error)
{
    // The output is reset before anything is read, so nothing from an earlier call survives. On
    // failure it holds only the lines parsed before the bad one.
    description = EmulationDescription();
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    std::vector<std::string> words;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // This prefix goes on every message, for example "bus.txt:3: " for the third line.
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (!split_words(line, words)) {
            error = where + "unbalanced quote";
            return false;
        }
        if (words.empty())
            continue;
        // A log line with any word count other than two falls through to the unknown-line error. A
        // later log line replaces an earlier one.
        if (words[0] == "log" && words.size() == 2) {
            description.logPath = words[1];
        } else if (words[0] == "device") {
            // Each device starts from the EmulatedDevice defaults, bus 1 and address 1, so keys
            // left out keep those values.
            EmulatedDevice device;
            if (!parse_device(words, device, error)) {
                error = where + error;
                return false;
            }
            description.devices.push_back(device);
        } else {
            error = where + "unknown line";
            return false;
        }
    }
    return true;
}

}  // namespace zeltrak::usbemu
