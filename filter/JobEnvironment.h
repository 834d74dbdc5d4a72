// What a job takes from outside, read once at its start: the filter
// arguments, the environment CUPS sets and the options of the queue's PPD.
#pragma once

#include "JobOptions.h"

#include <chrono>
#include <string>

namespace zeltrak::filter {

struct JobEnvironment {
    // The filter arguments (argv[1] .. argv[5]; argv[6] when given).
    std::string jobId;
    std::string user;
    std::string title;
    std::string copies;            // not used: copies come from the raster header
    std::string optionText;        // argv[5]
    std::string rasterFile;        // empty: standard input

    // The environment.
    std::string ppdPath;           // PPD
    std::string deviceUri;         // DEVICE_URI
    std::string printer;           // PRINTER
    std::string software;          // SOFTWARE, empty when unset (old CUPS)
    bool hasSoftware = false;
    std::chrono::milliseconds keepAlivePeriod{25000};
    bool encryptionDump = false;   // ZELTRAK_DEBUG_ENCRYPTION_DUMP set
    bool testBuild = false;        // a test build (only known when encryptionDump is set)

    // Where the settings log goes; empty writes none.
    std::string settingsLogPath;

    // The PPD's marked choices and the job's options, from readPpd().
    JobOptions options;
};

// Fills the arguments and environment of a process started by CUPS.
// Returns false when the argument count is not 6 or 7 (argv[0] included).
bool readProcessEnvironment(int argc, char* argv[], JobEnvironment& env);

// Opens the PPD, marks the defaults and the job's options (fixing what
// conflicts), writes the settings log and reads the job options. Writes
// the CUPS message and returns 1 when the job cannot go on, else 0.
int readPpd(JobEnvironment& env);

}  // namespace zeltrak::filter
