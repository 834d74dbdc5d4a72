// Result codes of a scan.
#pragma once

enum ScanResult {
    SCAN_OK = 0,
    SCAN_CANCELLED = 101,       // cancelled, or the device ended the page with code 9
    SCAN_IO_ERROR = 102,        // the transport did not open, or an answer did not fit the buffer
    SCAN_PARAMETER_ERROR = 103, // parameters refused, a read failed, or the scanner stayed in use
    SCAN_BUSY = 104,            // the scanner is busy or in use by another scan
    SCAN_LOCK_FAILED = 105,     // the scanner could not be locked (for example still warming up)
    SCAN_CONVERT_FAILED = 107,  // the page was received but could not be converted into the output file
};
