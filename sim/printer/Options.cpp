// Parsing of the loopback printer's command line.
#include "Options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zeltrak::sim {

namespace {

int parse_port(const char* text, int& port)
{
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 65535)
        return -1;
    port = static_cast<int>(value);
    return 0;
}

}  // namespace

void print_usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--port N] [--dir DIR] [--port-file FILE] [--address ADDR]\n"
                 "  Listens on ADDR:N (default 127.0.0.1:9100) like a printer's raw port and\n"
                 "  saves each connection's bytes to DIR/job-K.bin, printing\n"
                 "  'received job-K.bin BYTES' per job. Port 0 picks a free port; --port-file\n"
                 "  writes the port that was bound. SIGTERM or SIGINT stops it.\n",
                 program);
}

int parse_options(int argc, char** argv, PrinterSimOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            print_usage(argv[0]);
            return 1;
        }
        const bool takesValue = std::strcmp(arg, "--port") == 0 || std::strcmp(arg, "--dir") == 0 ||
                                std::strcmp(arg, "--port-file") == 0 ||
                                std::strcmp(arg, "--address") == 0;
        if (!takesValue) {
            error = std::string("unknown argument: ") + arg;
            return -1;
        }
        if (i + 1 >= argc) {
            error = std::string(arg) + " needs a value";
            return -1;
        }
        const char* value = argv[++i];
        if (std::strcmp(arg, "--port") == 0) {
            if (parse_port(value, options.port) != 0) {
                error = std::string("bad port: ") + value;
                return -1;
            }
        } else if (std::strcmp(arg, "--dir") == 0) {
            options.jobDir = value;
        } else if (std::strcmp(arg, "--port-file") == 0) {
            options.portFile = value;
        } else {
            options.address = value;
        }
    }
    if (options.jobDir.empty()) {
        error = "--dir must not be empty";
        return -1;
    }
    return 0;
}

}  // namespace zeltrak::sim
