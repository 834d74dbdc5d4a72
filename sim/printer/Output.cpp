// Writing report and complaint lines under one lock.
#include "Output.h"

#include <cstdio>
#include <mutex>

namespace zeltrak::sim {

namespace {

std::mutex gOutputMutex;

}  // namespace

void report(const std::string& line)
{
    std::lock_guard<std::mutex> guard(gOutputMutex);
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

void complain(const std::string& text)
{
    std::lock_guard<std::mutex> guard(gOutputMutex);
    std::fprintf(stderr, "zeltrak-printersim: %s\n", text.c_str());
}

}  // namespace zeltrak::sim
