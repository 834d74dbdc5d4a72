// The CUPS filter program around a job: arguments, environment, signals,
// run-time libraries, the filter hook and the job's end step.
#pragma once

#include <string>

namespace zeltrak::filter {

// Where a job's raster comes from and its stream goes. By default the
// raster is argv[6] or standard input and the stream goes to standard
// output; tests and fuzzing hand in a descriptor and take the stream in
// memory.
struct FilterStreams {
    int rasterFd = -1;             // used instead of argv[6] / stdin when >= 0
    std::string* output = nullptr; // the job stream is appended here when set
};

// Runs the whole job with the CUPS filter arguments and returns the exit
// status.
int runFilter(int argc, char* argv[], const FilterStreams& streams = {});

}  // namespace zeltrak::filter
