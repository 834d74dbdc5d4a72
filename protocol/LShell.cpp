// The protocol client's core: open and close, the packet builder and the transaction.
#include "protocol/LShell.h"

#include "common/Log.h"
#include "common/SystemPaths.h"
#include "device/DeviceIO.h"
#include "device/DeviceIOManager.h"
#include "device/DeviceInit.h"
#include "device/Printer_struct.h"
#include "protocol/CommandPacket.h"
#include "protocol/CommandTable.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

using namespace zeltrak::protocol;

namespace {

constexpr int kReadAttempts = 20;
// Between the read attempts on USB; test builds take ZELTRAK_USB_READ_PAUSE_MS
// instead, so that a printer kept silent does not cost a test 5 s a command.
constexpr unsigned kUsbRetryPauseMs = 250;
constexpr int kNoReadPauseMs = 200;
constexpr int kNetworkPort = 9100;
constexpr int kUsbProbeMode = -1;
// The tool clears this much of the reply buffer before each read attempt,
// so a stale magic from the request cannot pass for an answer.
constexpr int kClearedReplyBytes = 8;

}  // namespace

LShell::LShell(DeviceIOManager* manager, zeltrak::Variant variant) : m_manager(manager), m_variant(variant) {}

LShell::~LShell() = default;

void LShell::pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int LShell::open(Printer_struct* printer)
{
    DeviceIO* io = m_manager ? m_manager->getDevice(printer) : nullptr;
    if (!io) {
        if (m_variant == zeltrak::Variant::Library)
            pklog("get device fail");
        return -1;
    }
    m_io = io;
    return m_io->open(printer, m_io->type() == DeviceIO::TYPE_NETWORK ? kNetworkPort : kUsbProbeMode);
}

int LShell::close()
{
    return m_io ? m_io->close() : -1;
}

int LShell::writeThenRead(char* request, int requestLength, char* reply, int replyLength)
{
    return writeThenRead(request, requestLength, reply, replyLength, nullptr);
}

int LShell::writeThenRead(char* request, int requestLength, char* reply, int replyLength, bool* answered)
{
    if (answered)
        *answered = false;
    if (!m_io)
        return -1;
    if (!request || requestLength <= 0 || !reply || replyLength <= 0)
        return -1;
    // The reply usually lands in the request's own buffer.
    std::vector<char> out(request, request + requestLength);

    const int prepared = device_init(m_io);
    if (prepared != 0)
        return prepared;
    const bool usb = m_io->type() == DeviceIO::TYPE_USB;

    // A USB control transfer may report less than it carried; the printer
    // answers anyway, so only a network transport stops here.
    const int written = m_io->write(out.data(), requestLength);
    if (written < requestLength && !usb)
        return written != 0 ? written : -1;

    const bool tool = m_variant == zeltrak::Variant::Tool;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        if (tool)
            std::memset(reply, 0, static_cast<size_t>(std::min(replyLength, kClearedReplyBytes)));
        const int got = m_io->read(reply, replyLength);
        if (got == replyLength && has_magic(reply, replyLength)) {
            if (answered)
                *answered = true;
            if (tool && replyLength == kHeaderSize)
                return static_cast<unsigned char>(reply[kStatusOffset]);
            return 0;
        }
        if (usb)
            pause(static_cast<int>(zeltrak::paths::testPeriodMs("ZELTRAK_USB_READ_PAUSE_MS", kUsbRetryPauseMs)));
    }
    return -1;
}

int LShell::writeNoRead(char* data, int len)
{
    if (!m_io || !data || len <= 0)
        return -1;
    const int prepared = device_init(m_io);
    if (prepared != 0)
        return prepared;
    const int written = m_io->write(data, len);
    // The printer needs the time to take the packet in before the next one.
    pause(kNoReadPauseMs);
    if (written == len)
        return 0;
    return written != 0 ? written : -1;
}

int LShell::lshell_cmd(int command, int subCode, void* record, int recordSize)
{
    return lshell_cmd(command, subCode, record, recordSize, nullptr);
}

int LShell::lshell_cmd(int command, int subCode, void* record, int recordSize, bool* answered)
{
    if (answered)
        *answered = false;
    if (!m_io)
        return -3;
    const CommandSpec* spec = find_command(command, subCode, m_variant);
    if (!spec)
        return -6;

    const PacketLayout layout = packet_layout(*spec);
    std::vector<uint8_t> packet(static_cast<size_t>(layout.bufferSize));
    build_request(*spec, record, recordSize, packet.data());
    char* buffer = reinterpret_cast<char*>(packet.data());

    if (subCode == kWifiApplyNoRead && m_variant == zeltrak::Variant::Tool)
        return writeNoRead(buffer, layout.requestLength) == 0 ? 0 : -1;

    const int r = writeThenRead(buffer, layout.requestLength, buffer, layout.replyLength, answered);
    if (r != 0 || !has_magic(buffer, layout.replyLength))
        return -1;

    switch (spec->direction) {
    case Direction::Special:
        // Search succeeds on the magic alone; connect answers with its status.
        return spec->command == 0 ? 0 : packet[kStatusOffset];
    case Direction::Set:
        return packet[kStatusOffset];
    case Direction::Get:
        if (record && recordSize > 0)
            std::memcpy(record, packet.data() + kDataOffset,
                        static_cast<size_t>(std::min<int>(recordSize, spec->recordSize)));
        return 0;
    }
    return -1;
}

int LShell::searchPrinter(char* buffer)
{
    return lshell_cmd(0x0000, 0, buffer, 11);
}

int LShell::connectPrinter(char* buffer)
{
    return lshell_cmd(0x0001, 0, buffer, 11);
}
