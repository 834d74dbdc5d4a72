// Reading one client connection of the raw port into a job file.
#pragma once

#include <string>

namespace zeltrak::sim {

class JobFile;

// Copies everything the client sends until it closes its side (or resets the
// connection, or a stop is requested) into `job`. The printer sends nothing
// back, so a client that waits for end of file after shutting down its write
// side sees the close that follows. Returns the byte count, or -1 with
// `error` set when the bytes could not be stored.
long long receive_job(int clientFd, JobFile& job, std::string& error);

}  // namespace zeltrak::sim
