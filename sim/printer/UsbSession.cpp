// Answering the emulation's control and bulk requests.
#include "UsbSession.h"

#include "Output.h"
#include "UsbWire.h"

#include "DeviceIdSource.h"
#include "JobCheck.h"
#include "PrintJobLog.h"
#include "PrinterCommands.h"
#include "ScannerDevice.h"
#include "UsbScanBridge.h"

#include <string>

namespace zeltrak::sim {

namespace {

// libusb's codes, which the emulation passes on to its caller.
constexpr int kErrorIo = -1;
constexpr int kErrorInvalid = -2;
constexpr int kErrorTimeout = -7;
// How long a bulk-in transfer waits for the scanner to say something.
constexpr int kScannerWaitMs = 5000;

}  // namespace

UsbSession::UsbSession(JobStore& store, devicecmd::PrinterCommands& commands, DeviceIdSource& status,
                       ScannerDevice* scanner)
    : m_store(store), m_commands(commands), m_status(status), m_control(commands), m_bulk(commands),
      m_scanner(scanner)
{
}

UsbSession::~UsbSession()
{
    finish();
}

bool UsbSession::serve_scanner(int fd, char op, const std::string& payload, size_t wanted)
{
    if (!m_scanner)
        return usbwire::send_answer(fd, kErrorIo, "");
    if (!m_scan)
        m_scan = std::make_unique<UsbScanBridge>(*m_scanner);
    if (op == usbwire::kScanBulkOut) {
        m_scan->bulk_out(payload);
        return usbwire::send_answer(fd, static_cast<int32_t>(payload.size()), "");
    }
    std::string data;
    if (!m_scan->bulk_in(wanted, kScannerWaitMs, data))
        return usbwire::send_answer(fd, kErrorIo, "");
    return usbwire::send_answer(fd, static_cast<int32_t>(data.size()), data);
}

int UsbSession::store_print_data(const std::string& data)
{
    std::string error;
    if (!m_hasJob) {
        if (m_store.open_next(m_job, error) != 0) {
            complain("usb: " + error);
            return -1;
        }
        m_hasJob = true;
        m_status.job_started();
    }
    if (m_job.write(data.data(), data.size(), error) != 0) {
        complain("usb: " + error);
        return -1;
    }
    return 0;
}

bool UsbSession::serve(int fd)
{
    char op = 0;
    std::string payload;
    if (!usbwire::receive_request(fd, op, payload))
        return false;
    const bool in = op == usbwire::kControlIn || op == usbwire::kBulkIn || op == usbwire::kScanBulkIn;
    if (in && payload.size() != 4)
        return usbwire::send_answer(fd, kErrorInvalid, "");
    const size_t wanted = in ? usbwire::get_u32(reinterpret_cast<const unsigned char*>(payload.data())) : 0;

    switch (op) {
    case usbwire::kControlOut:
        // A packet without the magic is not understood and dropped, as the
        // firmware does; the transfer itself succeeds.
        m_control.take(payload);
        return usbwire::send_answer(fd, static_cast<int32_t>(payload.size()), "");
    case usbwire::kControlIn: {
        // A printer that keeps silent lets the read run into its time-out;
        // it answers at once, so neither the host nor the printer waits.
        if (m_control.silent())
            return usbwire::send_answer(fd, kErrorTimeout, "");
        std::string reply = m_control.reply(wanted);
        return usbwire::send_answer(fd, static_cast<int32_t>(reply.size()), reply);
    }
    case usbwire::kBulkOut:
        if (!m_bulk.take(payload) && store_print_data(payload) != 0)
            return usbwire::send_answer(fd, kErrorIo, "");
        return usbwire::send_answer(fd, static_cast<int32_t>(payload.size()), "");
    case usbwire::kBulkIn: {
        if (m_bulk.silent())
            return usbwire::send_answer(fd, kErrorTimeout, "");
        std::string reply = m_bulk.reply(wanted);
        return usbwire::send_answer(fd, static_cast<int32_t>(reply.size()), reply);
    }
    case usbwire::kScanBulkOut:
    case usbwire::kScanBulkIn:
        return serve_scanner(fd, op, payload, wanted);
    default:
        return usbwire::send_answer(fd, kErrorInvalid, "");
    }
}

int UsbSession::finish()
{
    if (!m_hasJob)
        return 0;
    m_hasJob = false;
    m_status.job_ended();
    std::string error;
    const long long bytes = m_job.bytes();
    if (m_job.commit(error) != 0) {
        complain("usb: " + error);
        return -1;
    }
    report("received usb/" + m_job.name() + " " + std::to_string(bytes));
    m_commands.record_job_file(m_job.path(), devicecmd::kPortUsb);
    // Checked as a job from the raw port is.
    const JobCheckResult check = check_job_file(m_job.path(), m_job.number());
    if (check.ok)
        m_status.add_printed_pages(check.pages);
    report("usb: " + check.line);
    return 0;
}

}  // namespace zeltrak::sim
