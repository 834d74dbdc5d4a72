// Where a scanning session puts the image data it receives.
#pragma once

struct ScanSettings;

class ScanDataSink {
public:
    virtual ~ScanDataSink() = default;
    // Stores len bytes of image data, counts them and reports progress.
    // 0, or -1 when they could not be stored.
    virtual int save_scan_data(ScanSettings* settings, const char* data, int len) = 0;
};
