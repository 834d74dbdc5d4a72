// The job dump that support staff run on a captured job stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace zeltrak::sim {

struct JobDumpOptions {
    std::string png_dir;     // previews go here when not empty
    std::string planes_dir;  // full-size PBM planes go here when not empty
    bool quiet = false;      // nothing on standard output
    std::vector<uint8_t> key;  // the job key given on the command line (16 bytes), or empty
};

// Reads and decodes the stream, writes the summary (and files) to out and
// problems to err. Returns 0 when the stream is valid and every file was
// written, 1 otherwise.
int dump_job(std::span<const uint8_t> data, const JobDumpOptions& options, FILE* out, FILE* err);

}  // namespace zeltrak::sim
