// ScannerApp: one flatbed scan of a page into a BMP file.
#pragma once

#include "common/Export.h"
#include "scan/ScanDataSink.h"

#include <memory>

class DeviceIOManager;
class ImageTrans;
class ScanCache;
class Scanner;
struct Printer_struct;
struct ScanSettings;

// scan() runs the whole pipeline on the calling thread: the page is received
// into a private cache file while progress goes to the settings' callback,
// then converted through the colour engine into settings->outputPath. One
// scan at a time per object; set_cancel may be called from any thread.
class ZELTRAK_EXPORT ScannerApp : private ScanDataSink {
public:
    explicit ScannerApp(DeviceIOManager* manager);
    ~ScannerApp() override;
    ScannerApp(const ScannerApp&) = delete;
    ScannerApp& operator=(const ScannerApp&) = delete;

    // 0, or a code of ScanResult.h. Progress ends at -2 on success and -3 on
    // any failure; the output file exists only after a success.
    int scan(Printer_struct* printer, ScanSettings* settings);
    void set_cancel(bool cancel);
    // The scanner's TCP port on network printers (0: the standard port).
    void set_network_port(int port);
    // The scanner's answer to the last lock of the last scan: 0 locked, 2
    // busy, 3 still warming up, another status, or -1 when none came. Tells
    // a frontend why a scan that ended 103 or 104 could not start.
    int last_lock_status() const;

    // Up to three sessions, 100 ms apart, while the result is 102, 104 or
    // 105; each starts with an empty cache. The last session's result.
    int start_scan(Printer_struct* printer, ScanSettings* settings);
    // The cached page through the engine into the output file: 0 or -1.
    int trans_process(ScanSettings* settings);
    int save_scan_data(ScanSettings* settings, const char* data, int len) override;

private:
    std::unique_ptr<Scanner> m_scanner;
    std::unique_ptr<ImageTrans> m_trans;
    std::unique_ptr<ScanCache> m_cache;
};
