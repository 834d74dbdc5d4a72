// Answering the settings and maintenance commands from the settings store.
#include "SettingsCommands.h"

#include "Status.h"

#include "protocol/SettingsRecords.h"

#include <cstring>
#include <string>

namespace zeltrak::sim::devicecmd {

using zeltrak::protocol::Direction;

namespace {

constexpr uint16_t kPrinter = 0x0107;
constexpr uint16_t kCopy = 0x0109;

std::string text_of(const uint8_t* data, size_t size)
{
    // The text up to the first zero byte, at most size bytes.
    return std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
}

uint8_t confirm_password(const PrinterState& p, const Request& request)
{
    // The panel password is read from the get pair that the password set writes (sub-code 7). Both
    // sides are compared as texts, so bytes after the terminator do not matter.
    const std::vector<uint8_t> stored = p.settings.get(kPrinter, 7);
    const size_t size = sizeof(cmdst_passwd);
    return text_of(stored.data(), size) == text_of(request.data.data(), size) ? kAccepted : kWrongPassword;
}

}  // namespace

uint8_t handle_settings(PrinterState& p, const Request& request, std::vector<uint8_t>& data, bool& changed)
{
    const auto& spec = *request.spec;
    // Special requests change nothing and answer with no data.
    if (spec.direction == Direction::Special)
        return kAccepted;  // search finds the printer, connect connects it
    if (spec.direction == Direction::Get) {
        // An unknown pair yields an empty data area with status accepted.
        data = p.settings.get(spec.command, spec.subCode);
        return kAccepted;
    }
    // A short set is refused before any state changes.
    if (request.data.size() < spec.dataSize)
        return kMalformed;

    if (spec.command == kPrinter) {
        switch (spec.subCode) {
        // These sub-codes return before the store, so their data is never kept.
        case 8:
            return confirm_password(p, request);
        case 11:  // fuser counter
            return kAccepted;
        case 13:  // reboot: the logins are gone afterwards
            // The pending read request is reset along with the logins, so the next list answer
            // starts with none.
            p.sessions.clear();
            p.read = ReadRequest {};
            return kAccepted;
        case 25:
            p.settings.reset_toner();
            changed = true;
            return kAccepted;
        case 26:
            p.settings.reset_drum();
            changed = true;
            return kAccepted;
        case 48:  // power-off: the simulation stays on
            return kAccepted;
        }
    }
    if (spec.command == kCopy && spec.subCode == 1) {
        // memcpy reads the record whatever the alignment of the request's bytes.
        _copycmdset copy;
        std::memcpy(&copy, request.data.data(), sizeof copy);
        p.settings.count_copies(copy.Copies);
    }
    p.settings.store(spec.command, spec.subCode, request.data);
    // Set even when the store keeps nothing for this pair, so every other set rewrites the state
    // file.
    changed = true;
    return kAccepted;
}

}  // namespace zeltrak::sim::devicecmd
