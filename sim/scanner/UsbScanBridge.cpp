// Bulk transfers to and from the scanner's session.
#include "UsbScanBridge.h"

#include "ScanChannel.h"
#include "ScanSession.h"

#include "printer/StopSignal.h"

#include <chrono>
#include <algorithm>
#include <cstring>

namespace zeltrak::sim {

namespace {

// Unread answers the scanner may have ahead of the host.
constexpr size_t kMaxUnread = 256 * 1024;
// Every wait wakes at least this often to check for a close or a stop request.
constexpr auto kStopCheck = std::chrono::milliseconds(200);

}  // namespace

class UsbScanBridge::Channel : public ScanChannel {
public:
    explicit Channel(UsbScanBridge& bridge) : m_b(bridge) {}

    // Waits until size bytes from bulk_out are buffered, then consumes them. A close or stop while
    // the buffer is short returns false and leaves the partial bytes queued.
    bool read_exact(uint8_t* data, size_t size) override
    {
        std::unique_lock<std::mutex> lock(m_b.m_mutex);
        while (m_b.m_toScanner.size() < size) {
            if (m_b.m_closed || stop_requested())
                return false;
            m_b.m_changed.wait_for(lock, kStopCheck);
        }
        std::memcpy(data, m_b.m_toScanner.data(), size);
        m_b.m_toScanner.erase(0, size);
        return true;
    }

    // Blocks only while 256 KiB or more are unread. The write is then appended whole, so the
    // buffer can exceed the limit by one write.
    bool write_all(const uint8_t* data, size_t size) override
    {
        std::unique_lock<std::mutex> lock(m_b.m_mutex);
        while (m_b.m_fromScanner.size() >= kMaxUnread) {
            if (m_b.m_closed || stop_requested())
                return false;
            m_b.m_changed.wait_for(lock, kStopCheck);
        }
        if (m_b.m_closed)
            return false;
        m_b.m_fromScanner.append(reinterpret_cast<const char*>(data), size);
        m_b.m_changed.notify_all();
        return true;
    }

    // gone mirrors the bridge being closed; pending bytes are still reported after a close.
    bool command_waiting(bool& gone) override
    {
        std::lock_guard<std::mutex> lock(m_b.m_mutex);
        gone = m_b.m_closed;
        return !m_b.m_toScanner.empty();
    }

private:
    UsbScanBridge& m_b;
};

UsbScanBridge::UsbScanBridge(ScannerDevice& device) : m_channel(std::make_unique<Channel>(*this))
{
    // The session thread starts at construction. When it ends, m_sessionEnded lets bulk_in tell a
    // finished session from one that is just quiet.
    m_thread = std::thread([this, &device] {
        serve_scan_session(*m_channel, device);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sessionEnded = true;
        m_changed.notify_all();
    });
}

// Setting m_closed and notifying makes the channel's waits return false, so the session loop can
// end and the join below return.
UsbScanBridge::~UsbScanBridge()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }
    m_thread.join();
}

void UsbScanBridge::bulk_out(const std::string& data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_toScanner += data;
    m_changed.notify_all();
}

// Waits up to waitMs for answer bytes, then hands over at most wanted of them. It returns false
// only when nothing was taken and the session has ended; empty data with true means nothing yet.
bool UsbScanBridge::bulk_in(size_t wanted, int waitMs, std::string& data)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                       [this] { return !m_fromScanner.empty() || m_sessionEnded; });
    const size_t n = std::min(wanted, m_fromScanner.size());
    data.assign(m_fromScanner, 0, n);
    m_fromScanner.erase(0, n);
    // Wakes a write_all that is waiting on the 256 KiB limit.
    m_changed.notify_all();
    return n > 0 || !m_sessionEnded;
}

}  // namespace zeltrak::sim
