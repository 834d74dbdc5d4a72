// Atomic writing of the port file.
#include "PortFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace zeltrak::sim {

int write_port_file(const std::string& path, int port, std::string& error)
{
    // The pid suffix keeps two processes publishing the same path from writing into one temporary
    // file.
    const std::string temp = path + ".tmp." + std::to_string(::getpid());
    FILE* file = std::fopen(temp.c_str(), "w");
    if (!file) {
        error = temp + ": " + std::strerror(errno);
        return -1;
    }
    // A write error may surface only at fclose, so both results are checked before the rename
    // makes the file visible.
    const bool written = std::fprintf(file, "%d\n", port) > 0;
    if (std::fclose(file) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return -1;
    }
    return 0;
}

}  // namespace zeltrak::sim
