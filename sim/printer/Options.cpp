// Parsing of the loopback printer's command line.
#include "Options.h"

#include "PrinterModel.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace zeltrak::sim {

namespace {

// Accepts only a whole decimal number from 0 to 65535: "9100" passes, while "", "91x" and "70000"
// fail; port is left untouched on failure.
int parse_port(const char* text, int& port)
{
    char* end = nullptr;
    // strtol reports overflow only through errno, so it is cleared before the call.
    errno = 0;
    long value = std::strtol(text, &end, 10);
    // end == text catches an empty or non-numeric string; *end != '\0' catches trailing
    // characters.
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 65535)
        return -1;
    port = static_cast<int>(value);
    return 0;
}

// The options that take a value, and where the value goes.
int set_value(PrinterOptions& p, const std::string& name, const char* value, std::string& error)
{
    // The three port options share one parser; the reference picks which field receives the value.
    if (name == "--port" || name == "--snmp-port" || name == "--scan-port") {
        int& port = name == "--port" ? p.port : name == "--snmp-port" ? p.snmpPort : p.scanPort;
        if (parse_port(value, port) != 0) {
            error = "bad port: " + std::string(value);
            return -1;
        }
    } else if (name == "--dir") {
        // Path and text options are stored as given, without any check at this point.
        p.jobDir = value;
    } else if (name == "--port-file") {
        p.portFile = value;
    } else if (name == "--snmp-port-file") {
        p.snmpPortFile = value;
    } else if (name == "--scan-port-file") {
        p.scanPortFile = value;
    } else if (name == "--scan-faults") {
        p.scanFaultsFile = value;
    } else if (name == "--address") {
        p.address = value;
    } else if (name == "--model") {
        p.model = value;
    } else if (name == "--device-id-file") {
        p.deviceIdFile = value;
    } else if (name == "--status-file") {
        p.statusFile = value;
    } else if (name == "--usb-socket") {
        p.usbSocket = value;
    } else if (name == "--faults") {
        p.faultsFile = value;
    } else if (name == "--first-bytes-ms") {
        // The same strict parse as for ports, limited to 1 ms through one hour (3600000 ms).
        char* end = nullptr;
        errno = 0;
        const long ms = std::strtol(value, &end, 10);
        if (errno != 0 || end == value || *end != '\0' || ms < 1 || ms > 3600000) {
            error = "bad --first-bytes-ms: " + std::string(value);
            return -1;
        }
        p.firstBytesMs = static_cast<int>(ms);
    } else {
        // Any other option name lands here; parse_options has already turned away arguments that
        // do not start with "--".
        error = "unknown argument: " + name;
        return -1;
    }
    return 0;
}

// Runs once after every argument has been read, so each printer's options are judged together,
// whatever their order on the command line.
int check(const PrinterSimOptions& options, std::string& error)
{
    std::set<std::string> dirs;
    for (const PrinterOptions& p : options.printers) {
        if (p.jobDir.empty()) {
            error = "--dir must not be empty";
            return -1;
        }
        // Two printers numbering jobs in one folder would take each other's numbers.
        if (!dirs.insert(p.jobDir).second) {
            error = "two printers share the job folder " + p.jobDir;
            return -1;
        }
        // An empty model passes, since find_model maps it to the default model word.
        if (!find_model(p.model)) {
            error = "not a model of the table: " + p.model;
            return -1;
        }
        // A port file without its port would have nothing to publish, so the SNMP and scanner file
        // options each demand their port.
        if (!p.snmpPortFile.empty() && p.snmpPort == kNoSnmpAgent) {
            error = "--snmp-port-file needs --snmp-port";
            return -1;
        }
        if ((!p.scanPortFile.empty() || !p.scanFaultsFile.empty()) && p.scanPort == kNoScanner) {
            error = "--scan-port-file and --scan-faults need --scan-port";
            return -1;
        }
    }
    return 0;
}

}  // namespace

// Writes to stderr; the default model shown is kDefaultModelWord.
void print_usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s PRINTER [--next PRINTER]...\n"
                 "PRINTER: [--address ADDR] [--port N] [--dir DIR] [--port-file FILE]\n"
                 "         [--snmp-port N] [--snmp-port-file FILE] [--model MODEL]\n"
                 "         [--device-id-file FILE] [--status-file FILE] [--usb-socket PATH]\n"
                 "         [--first-bytes-ms MS] [--faults FILE] [--scan-port N]\n"
                 "         [--scan-port-file FILE] [--scan-faults FILE]\n"
                 "  Plays printers of the model table on loopback. Each listens on ADDR:N\n"
                 "  (default 127.0.0.1:9100) like a printer's raw port, saves each job\n"
                 "  connection to DIR/job-K.bin and prints 'received job-K.bin BYTES', then\n"
                 "  checks the job stream and prints 'job K: M pages ok' or its framing error.\n"
                 "  A connection that opens with a command packet is logged, not stored.\n"
                 "  Connections are served side by side; one that sends nothing for MS\n"
                 "  (default 30000) is closed.\n"
                 "  --snmp-port starts an SNMP agent on ADDR that answers the device-ID\n"
                 "  object with MFG, MDL, CMD and STS (the status record); port 0 picks a\n"
                 "  free port shared by all printers that ask for 0. MODEL is a model text\n"
                 "  or word (default %s). The device ID comes from --device-id-file\n"
                 "  when that file exists, else its STS from the 108 bytes of --status-file\n"
                 "  when that exists; both are read for every request, so a test may\n"
                 "  replace them (by rename) while the printer runs. --port-file and\n"
                 "  --snmp-port-file publish the bound ports. SIGTERM or SIGINT stops it.\n"
                 "  --usb-socket serves the USB emulation's device (sim/usb) on that UNIX\n"
                 "  socket: command packets over control requests, print data over bulk\n"
                 "  out into DIR/usb/job-K.bin.\n"
                 "  --scan-port serves the scanner (53010 on a printer; 0 picks a free port)\n"
                 "  with a computed test page at the asked geometry, raw or JPEG; the fault\n"
                 "  switches of --scan-faults (busy N, warmup N, oversize N, cut P,\n"
                 "  corrupt-jpeg, narrow-jpeg; one a line) are read again whenever the\n"
                 "  file changes.\n"
                 "  --faults FILE: faults of single commands, one a line, read again before\n"
                 "  every command when the file changed (a change restarts the counts):\n"
                 "  'refuse NAME N' (the Nth request, 0 or * every one), 'third-attempt\n"
                 "  NAME' (no answer to the first two), 'stop-list NAME K' (no answer after\n"
                 "  K), 'no-end NAME' (no end mark of the list). NAME: the operation's\n"
                 "  text (authorize_login, ...) or table name (ipv4_get, ...).\n",
                 program, kDefaultModelWord);
}

int parse_options(int argc, char** argv, PrinterSimOptions& options, std::string& error)
{
    options.printers.assign(1, PrinterOptions{});
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Help returns at once: later arguments are not examined and check is not run.
        if (arg == "-h" || arg == "--help") {
            print_usage(argv[0]);
            return 1;
        }
        // Every later option applies to the new printer, e.g. "--port 9100 --next --port 9101"
        // gives two printers.
        if (arg == "--next") {
            options.printers.emplace_back();
            continue;
        }
        // A bare word such as a stray value is rejected here.
        if (arg.rfind("--", 0) != 0) {
            error = "unknown argument: " + arg;
            return -1;
        }
        // Every option other than "--next" and help takes a value, so such an option as the last
        // argument fails.
        if (i + 1 >= argc) {
            error = arg + " needs a value";
            return -1;
        }
        // argv[++i] consumes the value; the value is never read as an option, so it may itself
        // start with "--".
        if (set_value(options.printers.back(), arg, argv[++i], error) != 0)
            return -1;
    }
    // Even a trailing "--next" adds a printer of defaults that is checked: "--next" alone gives
    // two printers both using "." and fails the shared-folder check.
    return check(options, error);
}

}  // namespace zeltrak::sim
