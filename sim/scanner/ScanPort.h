// The scanner's TCP port (53010 on a real printer).
#pragma once

#include <string>

namespace zeltrak::sim {

class ScannerDevice;
class TcpListener;

// Serves the scanner protocol (ScanSession.h) on every connection of the
// bound listener, several side by side (the scanner's lock decides who
// scans), until a stop is requested. Every connection's thread is joined
// before this returns. Returns 0, or -1 with error set.
int serve_scan_port(TcpListener& listener, ScannerDevice& device, std::string& error);

}  // namespace zeltrak::sim
