// Scan results as a frontend understands them.
#include "sane/StatusMap.h"

#include "scan/ScanResult.h"
#include "scan/ScannerApi.h"

namespace zeltrak::sane {

SANE_Status status_of_scan(int result, int lockStatus)
{
    switch (result) {
    case SCAN_OK:
        return SANE_STATUS_GOOD;
    case SCAN_CANCELLED:
        return SANE_STATUS_CANCELLED;
    case SCAN_BUSY:
        return SANE_STATUS_DEVICE_BUSY;
    case SCAN_PARAMETER_ERROR:
    case SCAN_LOCK_FAILED:
        // 103 also stands for a scanner that could not be locked in any
        // attempt: its last answer tells why. SANE 1.0 has no status for a
        // lamp still warming up; "try again later" is what the user needs.
        if (lockStatus == ScannerApi::STATUS_WARMING_UP || lockStatus == ScannerApi::STATUS_BUSY)
            return SANE_STATUS_DEVICE_BUSY;
        return SANE_STATUS_IO_ERROR;
    default:
        // The transport failed, the stream broke, the page could not be
        // converted, or the device ended the page with a code of its own.
        return SANE_STATUS_IO_ERROR;
    }
}

}  // namespace zeltrak::sane
