// ScanSettings: one scan's choices, its computed geometry and its progress.
#pragma once

#include "device/Printer_struct.h"

#include <cstdint>

struct ScanSettings;

// Called with the settings after every change of progress, on the thread
// that runs the scan.
typedef void (*ScanProgressCallback)(ScanSettings* settings);

// Filled by the caller (choices, paths, callback); the pipeline fills the
// computed fields, the buffer and the progress.
struct ScanSettings {
    void* imageTrans;  // the conversion record, set by the pipeline

    // -1 when the scan starts, then the percentage of the expected bytes
    // received, 100 when the device ended the page, -2 after a successful
    // conversion, -3 after a failure.
    int progress;

    char outputPath[256];  // the BMP file written
    char cachePath[256];   // names the private folder of the cache (see ScanCache.h)

    int engineFlags;  // handed to the engine unchanged

    int resolution;  // 0 = 100 dpi, 1 = 200, 3 = 600, 4 = 1200, anything else 300
    int colorMode;   // 1 = black and white, 2 = grey, anything else colour
    int paperSize;   // 0 A4, 1 A5, 2 B5, 3 Letter, 4 = 4 x 6 in (see ScanGeometry.h)
    int raw;         // 0: the device sends JPEG, otherwise raw lines

    int brightness;  // 0..100, 50 leaves the image as scanned
    int contrast;    // 0..100, 50 leaves the image as scanned

    // Computed by the pipeline (compute_scan_geometry).
    int scanXRes, scanYRes;
    int scanWidth, scanLines, scanBits;
    int cacheKind;  // 0 raw, 2 JPEG
    int outXRes, outYRes;
    int outWidth, outLines, outBits;
    int outFormat;  // always 1 = BMP
    int64_t expectedBytes;

    char* buffer;  // the pipeline's data buffer while a scan runs
    int bufferSize;
    int64_t received;  // bytes of image data received so far

    Printer_struct* printer;
    ScanProgressCallback callback;  // may be null
    void* callbackData;             // for the caller's callback; the pipeline does not touch it
};
