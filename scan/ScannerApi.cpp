// The scanner's command protocol.
#include "scan/ScannerApi.h"

#include "common/Log.h"
#include "device/DeviceIO.h"
#include "device/DeviceIOManager.h"
#include "device/NetTunables.h"
#include "scan/ScanParameterBlock.h"
#include "scan/ScanSettings.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

namespace {

// Every command and every status or data answer header is exactly this size.
constexpr int kCommandSize = 8;
constexpr int kUsbScannerInterface = 0;

// The memset zeroes the six trailing bytes, so no leftover stack bytes reach the device.
void make_command(char (&cmd)[kCommandSize], char letter)
{
    std::memset(cmd, 0, sizeof cmd);
    cmd[0] = 'S';
    cmd[1] = letter;
}

}  // namespace

ScannerApi::ScannerApi(DeviceIOManager* manager) : m_manager(manager) {}

int ScannerApi::open(Printer_struct* printer)
{
    // With a null manager or printer, m_device stays null, and every later call returns -1.
    m_device = m_manager && printer ? m_manager->getDevice(printer) : nullptr;
    if (!m_device)
        return -1;
    // USB uses the scanner's interface 0. A network printer uses m_port when it is positive,
    // otherwise scan_port().
    const int mode = m_device->type() == DeviceIO::TYPE_USB ? kUsbScannerInterface
                     : m_port > 0 ? m_port
                                  : zeltrak::net::scan_port();
    return m_device->open(printer, mode);
}

int ScannerApi::close()
{
    if (!m_device)
        return -1;
    const int result = m_device->close();
    // Cleared so that a second close returns -1 instead of reaching the transport again.
    m_device = nullptr;
    return result;
}

int ScannerApi::write_all(const char* data, int len)
{
    if (!m_device)
        return -1;
    // A short write counts as a failure; no remainder is sent.
    return m_device->write_bulk(const_cast<char*>(data), len) == len ? len : -1;
}

// A bulk read may deliver an answer in pieces (USB transfers); the stream
// transport already reads exactly.
int ScannerApi::read_exact(char* data, int len)
{
    if (!m_device)
        return -1;
    int done = 0;
    while (done < len) {
        const int n = m_device->read_bulk(data + done, len - done);
        // End of data (0), an error (negative) or more than was asked for all fail. Example: with
        // len 8, reads of 3 and then 5 give 8.
        if (n <= 0 || n > len - done)
            return -1;
        done += n;
    }
    return done;
}

int ScannerApi::command(char letter)
{
    char cmd[kCommandSize];
    make_command(cmd, letter);
    return write_all(cmd, kCommandSize) == kCommandSize ? 0 : -1;
}

int ScannerApi::get_cmd_status()
{
    char answer[kCommandSize];
    if (read_exact(answer, kCommandSize) != kCommandSize)
        return -1;
    // Goes through uint8_t so that a status byte of 200 reads as 200, not -56.
    return answer[0] == 's' ? int(static_cast<uint8_t>(answer[1])) : int(STATUS_NOT_UNDERSTOOD);
}

int ScannerApi::lock()
{
    // When the command could not be written, no answer is read.
    return command('l') == 0 ? get_cmd_status() : -1;
}

int ScannerApi::unlock()
{
    char cmd[kCommandSize];
    make_command(cmd, 'u');
    bool sent = false;
    // Retries the whole 8-byte write up to three times. A null device makes every try fail.
    for (int i = 0; i < 3 && !sent; ++i)
        sent = m_device && m_device->write_bulk(cmd, kCommandSize) == kCommandSize;
    if (!sent)
        return -1;
    const int status = get_cmd_status();
    // The 50 ms pause follows even when the status could not be read.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return status;
}

int ScannerApi::set_parameters(ScanSettings* settings)
{
    const ScanParameterBlock block = make_scan_parameter_block(*settings, std::time(nullptr));
    // Command and block go out in a single write, so the device gets the header and the parameters
    // together.
    char message[kCommandSize + sizeof block];
    char cmd[kCommandSize];
    make_command(cmd, 'i');
    std::memcpy(message, cmd, kCommandSize);
    std::memcpy(message + kCommandSize, &block, sizeof block);
    pklog("%s: Res=%d, xPos=%d, yPos=%d, W=%d, H=%d, Mode=%d. exit!\n", "get_parameters", block.xResolution,
          block.xPosition, block.yPosition, block.width, block.lines, settings->colorMode);
    if (write_all(message, sizeof message) != int(sizeof message))
        return -1;
    // The scanner's status byte, 0 meaning accepted.
    return get_cmd_status();
}

int ScannerApi::get_scan_status(ScanStatus* status)
{
    char answer[kCommandSize];
    if (!status || read_exact(answer, kCommandSize) != kCommandSize)
        return -1;
    status->kind = answer[0];
    status->code = static_cast<uint8_t>(answer[1]);
    // The length is unsigned on the wire; a "negative" one is simply large.
    status->length = uint32_t(uint8_t(answer[4])) | uint32_t(uint8_t(answer[5])) << 8 |
                     uint32_t(uint8_t(answer[6])) << 16 | uint32_t(uint8_t(answer[7])) << 24;
    return 0;
}

int ScannerApi::get_scan_data(char* data, int len)
{
    if (!data || len <= 0)
        return -1;
    return read_exact(data, len);
}

int ScannerApi::abort(int64_t maxBytes)
{
    if (command('a') != 0)
        return -1;
    char sink[4096];
    int64_t drained = 0;
    for (;;) {
        ScanStatus status;
        if (get_scan_status(&status) != 0)
            return -1;
        if (status.kind == 's')
            return 0;
        // The total is checked before any data is read. Example: with maxBytes 4,194,304 and
        // 4,190,000 drained, a length of 8,192 makes 4,198,192, which gives -1.
        if (status.kind != 'd' || drained + status.length > maxBytes)
            return -1;
        for (uint32_t left = status.length; left > 0;) {
            // Reads in pieces of at most 4096 bytes. A length of 10,000 is read as 4096, 4096 and
            // 1808.
            const int n = int(left < sizeof sink ? left : sizeof sink);
            if (read_exact(sink, n) != n)
                return -1;
            left -= uint32_t(n);
        }
        drained += status.length;
    }
}
