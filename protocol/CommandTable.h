// The table of every (command, sub-code) pair the printer's command protocol knows, with its sizes.
#pragma once

#include "common/Export.h"
#include "common/Variant.h"

#include <cstddef>
#include <cstdint>

namespace zeltrak::protocol {

// How one pair travels. A set operation sends its data area and gets a bare
// header back; a get operation sends a bare header and gets header and data
// area back. Commands 0 and 1 have layouts of their own.
enum class Direction : uint8_t { Get, Set, Special };

// Which deliverable knows a pair; a pair unknown to the caller's variant is
// refused before anything is sent.
enum Deliverables : uint8_t { kLibrary = 1, kTool = 2, kBoth = kLibrary | kTool };

struct CommandSpec {
    uint16_t command;
    uint8_t subCode;      // as the caller names it (255: the tool's Wi-Fi apply without reply)
    uint8_t wireSubCode;  // as it goes into the packet
    Direction direction;
    uint16_t dataSize;    // the protocol's data area
    uint16_t recordSize;  // leading bytes of the data area copied from or to the caller's record
    uint8_t deliverables;
    const char* name;     // the operation's name; null where no operation sends the pair
};

// The pseudo sub-code under which the tool sends a Wi-Fi apply and reads no reply.
inline constexpr int kWifiApplyNoRead = 255;

// The whole table, in command order.
ZELTRAK_EXPORT const CommandSpec* command_table(size_t* count);

// The pair as the variant knows it, or null (-6 for the caller).
ZELTRAK_EXPORT const CommandSpec* find_command(int command, int subCode, zeltrak::Variant variant);

// The pair whatever deliverable has it (the printer answers both), or null.
ZELTRAK_EXPORT const CommandSpec* find_any_command(int command, int subCode);

// The operation of that name ("ipv4_get", "getLogin", ...), or null.
ZELTRAK_EXPORT const CommandSpec* find_command_by_name(const char* name);

ZELTRAK_EXPORT bool known_to(const CommandSpec& spec, zeltrak::Variant variant);

}  // namespace zeltrak::protocol
