// zeltrak-probe get and set: one protocol operation by name over the printer's transport.
#include "ProtocolOperation.h"
#include "common/SafeText.h"

#include "ProbeResult.h"
#include "QueuePrinter.h"

#include "common/FixedText.h"
#include "common/HexDigit.h"
#include "device/DeviceManager.h"
#include "protocol/LShell.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace zeltrak::protocol;

namespace probe {

namespace {

// Appends one byte to out per pair of hex digits. An odd length or a non-digit fails, and bytes
// parsed before the bad pair stay in out. An empty string succeeds and appends nothing.
bool parse_hex(const char* text, std::vector<uint8_t>& out)
{
    const size_t n = std::strlen(text);
    if (n % 2)
        return false;
    for (size_t i = 0; i < n; i += 2) {
        const int high = zeltrak::hex_digit(text[i]);
        const int low = zeltrak::hex_digit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // The first digit is the high nibble: "3f" gives 3 << 4 | 15 = 0x3f.
        out.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return true;
}

// Used only in the error line. Any direction other than Get reads "set".
const char* direction_word(Direction d)
{
    return d == Direction::Get ? "get" : "set";
}

}  // namespace

// next indexes the operation's name. "get --uri URI ipv4_get" gives next 3, and "get QUEUE
// ipv4_get 00ff" gives next 2.
int run_protocol_operation(int argc, char** argv, Direction direction)
{
    const char* name = argv[0];
    Printer_struct printer {};
    int next = 1;
    // The URI form is tested first, so "--uri" is never taken as a queue name. The length test
    // keeps room for the terminator.
    if (argc >= 3 && std::strcmp(argv[1], "--uri") == 0) {
        if (std::strlen(argv[2]) >= sizeof printer.deviceUri) {
            std::fprintf(stderr, "zeltrak-probe: %s: the URI is longer than %zu bytes\n", name,
                         sizeof printer.deviceUri - 1);
            return kUsageError;
        }
        zeltrak::copy_text(printer.deviceUri, argv[2]);
        next = 3;
    } else if (argc >= 2 && argv[1][0] != '-') {
        // The queue is looked up only at 227, after the operation and record have been checked, so
        // bad arguments fail without asking CUPS.
        next = 2;
    } else {
        return kUsageError;
    }
    // After the printer comes exactly the operation name and at most one hex record.
    if (argc - next < 1 || argc - next > 2)
        return kUsageError;

    const CommandSpec* spec = find_command_by_name(argv[next]);
    // A name known only in the other direction is refused just like an unknown one.
    if (!spec || spec->direction != direction) {
        std::fprintf(stderr, "zeltrak-probe: %s: \"%s\" is not a %s operation of the protocol\n", name,
                     zeltrak::safe_text(argv[next], 256).c_str(),
                     direction_word(direction));
        return kUsageError;
    }
    std::vector<uint8_t> record;
    if (argc - next == 2 && !parse_hex(argv[next + 1], record)) {
        std::fprintf(stderr, "zeltrak-probe: %s: the record is not hex digits in pairs\n", name);
        return kUsageError;
    }
    // A shorter record is accepted and padded at 225. A longer one is refused with both sizes
    // shown.
    if (record.size() > spec->recordSize) {
        std::fprintf(stderr, "zeltrak-probe: %s: %s takes a record of %u bytes, not %zu\n", name, spec->name,
                     spec->recordSize, record.size());
        return kUsageError;
    }
    // A set needs HEX unless its record size is 0.
    if (direction == Direction::Set && argc - next < 2 && spec->recordSize > 0)
        return kUsageError;
    // Zero-fills to the operation's size: recordSize 4 with HEX "01" gives 01 00 00 00. For a get,
    // the same buffer receives the answer printed at 251.
    record.resize(spec->recordSize, 0);

    if (next == 2) {
        if (const int r = printer_of_queue(argv[1], printer); r != 0)
            return r;
    }

    // The authorisation commands and the few others only the tool sends go
    // out as the tool frames them, over the library's transports (the tool's
    // have no network kind).
    DeviceManager manager(zeltrak::Variant::Library);
    // The manager is always the library's, but the framing follows the command table: library if
    // the operation is known there, otherwise the tool's.
    LShell shell(&manager, known_to(*spec, zeltrak::Variant::Library) ? zeltrak::Variant::Library
                                                                       : zeltrak::Variant::Tool);
    // A nonzero result is returned unchanged, so main names the transport's own code.
    const int opened = shell.open(&printer);
    if (opened != 0) {
        std::fprintf(stderr, "zeltrak-probe: %s: %s cannot be opened\n", name,
                     zeltrak::safe_text(printer.deviceUri).c_str());
        return opened;
    }
    // An operation with a zero-size record sends nullptr with length 0.
    const int r = shell.lshell_cmd(spec->command, spec->subCode, record.empty() ? nullptr : record.data(),
                                   static_cast<int>(record.size()));
    // Closed before r is checked, so the transport is released on failure too.
    shell.close();
    if (r != 0) {
        std::fprintf(stderr, "zeltrak-probe: %s: %s gave %d\n", name, spec->name, r);
        return r;
    }
    if (direction == Direction::Get) {
        // Two lowercase digits per byte, with no separators: {0x0a, 0xff} prints "0aff".
        for (uint8_t byte : record)
            std::printf("%02x", byte);
        std::printf("\n");
    }
    return 0;
}

// zeltrak-probe get: read one record from a printer by the operation's name.
int get_main(int argc, char** argv)
{
    return run_protocol_operation(argc, argv, zeltrak::protocol::Direction::Get);
}

// zeltrak-probe set: send one record to a printer by the operation's name.
int set_main(int argc, char** argv)
{
    return run_protocol_operation(argc, argv, zeltrak::protocol::Direction::Set);
}

}  // namespace probe
