// Scanner: one scanning session with the device, from open to close.
#pragma once

#include "scan/ScannerApi.h"

#include <atomic>

class DeviceIOManager;
class ScanDataSink;
struct Printer_struct;
struct ScanSettings;

class Scanner {
public:
    explicit Scanner(DeviceIOManager* manager) : m_api(manager) {}

    // Opens, locks, sets the parameters, receives the page into sink and
    // unlocks and closes. 0 or a scan result code (ScanResult.h), or the
    // device's own end code.
    int flat_scan(Printer_struct* printer, ScanSettings* settings, ScanDataSink& sink);

    // May be called from any thread; the session checks it between steps.
    void set_cancel(bool cancel) { m_cancel.store(cancel); }
    bool cancelled() const { return m_cancel.load(); }
    void set_port(int port) { m_api.set_port(port); }
    // The status of the last lock answer (0 locked, 2 busy, 3 warming up),
    // -1 when no answer came.
    int last_lock_status() const { return m_lockStatus.load(); }

private:
    int receive_page(ScanSettings* settings, ScanDataSink& sink, bool& inStep);
    void finish_session();

    ScannerApi m_api;
    std::atomic<bool> m_cancel {false};
    std::atomic<int> m_lockStatus {-1};
};
