// The subcommands of zeltrak-probe; a new one adds its entry here.
#include "Subcommand.h"

namespace probe {

// Each entry point is defined in its own command file. Each must match SubcommandMain to fit the
// table below.
int printers_main(int argc, char** argv);
int device_id_main(int argc, char** argv);
int usb_main(int argc, char** argv);
int get_main(int argc, char** argv);
int set_main(int argc, char** argv);
int status_main(int argc, char** argv);
int watch_main(int argc, char** argv);
int scan_main(int argc, char** argv);

namespace {

// main compares argv[1] with each name using an exact strcmp and runs the first match, so a
// duplicate name never runs. The usage field is printed after the name both in the help text and
// when a subcommand returns kUsageError.
const Subcommand kTable[] = {
    {"printers", "", "list the CUPS queues: URI, make and model, supported or not, series", printers_main},
    {"device-id", "--uri URI | QUEUE",
     "the IEEE 1284 device ID through the printer's transport (USB, or SNMP for any other URI)", device_id_main},
    {"usb", "[-v]", "list the USB devices; -v adds serial numbers and descriptors", usb_main},
    {"get", "--uri URI | QUEUE  OPERATION [HEX]",
     "run a get operation of the command protocol by name (ipv4_get, getPermissionData, ...); the record in hex",
     get_main},
    {"set", "--uri URI | QUEUE  OPERATION HEX", "send a set operation of the command protocol with the record in hex",
     set_main},
    {"status", "--uri URI | QUEUE",
     "the printer's status from its device ID, every field of PRINTER_STATUS and then of PrinterStatus_struct",
     status_main},
    {"watch", "QUEUE",
     "follow a supported queue's status as the status watcher polls it; a block each time it changes, until "
     "SIGINT or SIGTERM",
     watch_main},
    {"scan", "--uri URI | QUEUE  [--resolution DPI] [--mode color|gray|lineart] [--paper a4|a5|b5|letter|4x6] "
             "[--format jpeg|bmp] -o FILE",
     "scan a page into a BMP file through the library's scan session; --format is how the page travels from the "
     "scanner (JPEG, or raw bitmap lines); a progress bar on a terminal, SIGINT cancels",
     scan_main},
};

}  // namespace

// The count comes from the array's size, so a new row needs no other change here.
const Subcommand* subcommands(size_t* count)
{
    *count = sizeof kTable / sizeof kTable[0];
    // The table has static storage and stays valid for the whole run.
    return kTable;
}

}  // namespace probe
