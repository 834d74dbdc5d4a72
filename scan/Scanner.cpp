// A scanning session: open, lock, parameters, data, unlock, close.
#include "scan/Scanner.h"

#include "common/Log.h"
#include "common/SystemPaths.h"
#include "device/UIConfig.h"
#include "scan/ScanDataSink.h"
#include "scan/ScanResult.h"
#include "scan/ScanSettings.h"

#include <chrono>
#include <thread>

namespace {

// Lock tries while the device answers "warming up". There is no pause after the last try, so a
// 1000 ms period gives at most nine pauses between ten tries.
constexpr int kLockTries = 10;
// Data an abort may still have to read before the device confirms it.
constexpr int64_t kAbortDrainLimit = 4 * 1024 * 1024;

// Stores the value and then calls the callback, if one is set, so the callback reads the new
// progress from s. flat_scan sets -1 just before the data loop.
void set_progress(ScanSettings* s, int progress)
{
    s->progress = progress;
    if (s->callback)
        s->callback(s);
}

}  // namespace

// Used only while the stream is still in step. A failed unlock is only logged, and the close runs
// either way.
void Scanner::finish_session()
{
    m_api.stop();
    const int status = m_api.unlock();
    if (status != 0)
        pklog("scanner unlock error:%d", status);
    m_api.close();
}

// The data loop. Returns the end code. inStep is false when the stream lost
// its framing (an answer not understood, a length refused, a read cut
// short): the device cannot take further commands on it then.
int Scanner::receive_page(ScanSettings* s, ScanDataSink& sink, bool& inStep)
{
    inStep = true;
    for (;;) {
        if (m_cancel.load()) {
            // Bytes still expected, clamped to 0 when more arrived than expected. Example:
            // expected 1,000,000 and received 400,000 give 600,000, so abort may drain 600,000 +
            // 4,194,304 = 4,794,304 bytes.
            const int64_t left = s->expectedBytes > s->received ? s->expectedBytes - s->received : 0;
            // When the abort fails, the position in the stream is unknown, so the caller skips the
            // unlock and only closes.
            if (m_api.abort(left + kAbortDrainLimit) != 0)
                inStep = false;
            return SCAN_CANCELLED;
        }
        ScanStatus status;
        if (m_api.get_scan_status(&status) != 0) {
            pklog("scanning...error:get scan para");
            inStep = false;
            return SCAN_PARAMETER_ERROR;
        }
        // The device's end code is returned as it stands. flat_scan turns 9 into SCAN_CANCELLED.
        if (status.kind == 's')
            return status.code;
        if (status.kind != 'd') {
            pklog("scanning...error:get scan para");
            inStep = false;
            return SCAN_PARAMETER_ERROR;
        }
        // Data that cannot be read into the buffer in one piece stays unread in the stream.
        // Example: with a bufferSize of 65,536, a length of 70,000 is refused, and so is a length
        // of 0.
        if (status.length == 0 || status.length > uint32_t(s->bufferSize)) {
            pklog("scanning...not enough buffer");
            inStep = false;
            return SCAN_IO_ERROR;
        }
        // Fits in an int because it is at most bufferSize.
        const int n = int(status.length);
        if (m_api.get_scan_data(s->buffer, n) != n) {
            pklog("scanning...error:get scan para");
            inStep = false;
            return SCAN_PARAMETER_ERROR;
        }
        if (sink.save_scan_data(s, s->buffer, n) != 0) {
            inStep = false;  // the device still sends; the close ends the session
            return SCAN_IO_ERROR;
        }
    }
}

int Scanner::flat_scan(Printer_struct* printer, ScanSettings* s, ScanDataSink& sink)
{
    // Reset first, so last_lock_status gives -1 when the session ends before any lock answer (an
    // early cancel or a failed open).
    m_lockStatus.store(-1);
    if (m_cancel.load())
        return SCAN_CANCELLED;
    const int opened = m_api.open(printer);
    if (opened != 0) {
        // Another scan holds the USB device. SCAN_BUSY is one of the results start_scan retries.
        if (opened == UIConfig::usb_error_scanning)
            return SCAN_BUSY;
        pklog("scanning...error:open");
        m_api.close();
        return SCAN_IO_ERROR;
    }

    int status = -1;
    const unsigned warmUpMs = zeltrak::paths::testPeriodMs("ZELTRAK_SCAN_WARMUP_MS", 1000);
    // Only a warming-up answer repeats. Any other answer ends the loop at once, and a cancel is
    // checked before each try.
    for (int i = 0; i < kLockTries && !m_cancel.load(); ++i) {
        status = m_api.lock();
        m_lockStatus.store(status);
        if (status != ScannerApi::STATUS_WARMING_UP)
            break;
        pklog("scanner:warming up,please try again later");
        if (i + 1 < kLockTries)
            std::this_thread::sleep_for(std::chrono::milliseconds(warmUpMs));
    }
    // Nonzero here covers busy, still warming up after the last try, not understood (100) and -1
    // from a failed exchange.
    if (status != 0) {
        if (status == ScannerApi::STATUS_BUSY)
            pklog("scanner:busy");
        m_api.close();
        // A cancel that arrives during warm-up counts as a cancel, not as a lock failure.
        if (m_cancel.load() && status == ScannerApi::STATUS_WARMING_UP)
            return SCAN_CANCELLED;
        pklog("scanning...error:lock");
        return status == ScannerApi::STATUS_BUSY ? SCAN_BUSY : SCAN_LOCK_FAILED;
    }

    // The scanner is locked by now, so a refused parameter block must be unlocked before the
    // close.
    if (m_api.set_parameters(s) != 0) {
        pklog("scanning...error:set parameters");
        m_api.unlock();
        m_api.close();
        return SCAN_PARAMETER_ERROR;
    }
    m_api.start();

    set_progress(s, -1);
    bool inStep = true;
    const int end = receive_page(s, sink, inStep);
    // Out of step, an unlock answer could not be told apart from leftover data, so only stop and
    // close run.
    if (inStep) {
        finish_session();
    } else {
        m_api.stop();
        m_api.close();
    }
    // A cancel raised even after the device ended the page still reports SCAN_CANCELLED, and
    // start_scan does not retry it.
    if (end == 9 || end == SCAN_CANCELLED || m_cancel.load())
        return SCAN_CANCELLED;
    return end;
}
