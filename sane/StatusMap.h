// The SANE status of a scan session's result.
#pragma once

#include <sane/sane.h>

namespace zeltrak::sane {

// result: the session's result code (ScanResult.h, or the device's own end
// code); lockStatus: the scanner's last lock answer (ScannerApp::last_lock_status).
SANE_Status status_of_scan(int result, int lockStatus);

}  // namespace zeltrak::sane
