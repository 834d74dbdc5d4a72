// Running one operation of the printer's command protocol by its name, for the get and set subcommands.
#pragma once

#include "protocol/CommandTable.h"

namespace probe {

// argv: NAME (QUEUE | --uri URI) OPERATION [HEX]. Finds the printer, opens
// the protocol, sends the operation with the record given in HEX (zero-filled
// to the record's size; for a get only the login answer's request carries
// it), and for a get prints the record read as lowercase hex on one line.
// The operation must go the direction asked for. Returns 0 when the
// operation returned 0, otherwise its result (the printer's status byte for
// a refused set) after a line on standard error.
int run_protocol_operation(int argc, char** argv, zeltrak::protocol::Direction direction);

}  // namespace probe
