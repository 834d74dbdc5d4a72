// The scanner behind the USB emulation's bulk pipes of interface 0.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace zeltrak::sim {

class ScannerDevice;

// Bulk transfers are requests of the host; the scanner's session
// (ScanSession.h) talks as over a stream. The bridge runs the session on a
// thread of its own between two queues: bulk-out data go into the session's
// input, bulk-in requests take what the session has written (the session
// waits while more than a few answers are unread). Owned by one USB
// session; the destructor ends the scanner's session and joins its thread.
class UsbScanBridge {
public:
    explicit UsbScanBridge(ScannerDevice& device);
    ~UsbScanBridge();
    UsbScanBridge(const UsbScanBridge&) = delete;
    UsbScanBridge& operator=(const UsbScanBridge&) = delete;

    // A bulk-out transfer: its data go to the scanner.
    void bulk_out(const std::string& data);
    // A bulk-in transfer of up to wanted bytes: waits up to waitMs for the
    // scanner to say something. Empty when it said nothing in time; false
    // when the scanner's session has ended (the device went away).
    bool bulk_in(size_t wanted, int waitMs, std::string& data);

private:
    class Channel;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_toScanner;
    std::string m_fromScanner;
    bool m_closed = false;        // the USB session is over
    bool m_sessionEnded = false;  // the scanner's session is over
    std::unique_ptr<Channel> m_channel;
    std::thread m_thread;
};

}  // namespace zeltrak::sim
