// Finding the printer of a CUPS queue for the subcommands that take one.
#pragma once

#include "device/Printer_struct.h"

namespace probe {

// Fills printer with the queue's name, device URI and make and model (the
// USB transport finds the device's ids through the model). 0;
// kCupsUnavailable or kUnknownQueue with the failure context set.
int printer_of_queue(const char* queue, Printer_struct& printer);

// The printer of the arguments "QUEUE" or "--uri URI" (argv[0] is the
// subcommand's name): 0; kUsageError for other arguments or a URI too long
// for the record; printer_of_queue's failures.
int printer_of_arguments(int argc, char** argv, Printer_struct& printer);

}  // namespace probe
