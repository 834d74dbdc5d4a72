// Command line of the loopback printer: where it listens and where jobs go.
#pragma once

#include <string>

namespace zeltrak::sim {

struct PrinterSimOptions {
    std::string address = "127.0.0.1";
    int port = 9100;          // 0 lets the kernel pick a free port
    std::string jobDir = ".";
    std::string portFile;     // empty: do not publish the port
};

// Fills `options` from argv. Returns 0 to run, 1 when help was asked for
// (usage already printed), -1 on a bad command line with `error` set.
int parse_options(int argc, char** argv, PrinterSimOptions& options, std::string& error);

void print_usage(const char* program);

}  // namespace zeltrak::sim
