// Setting up the simulated printers and running their threads.
#include "PrinterServer.h"

#include "DeviceIdSource.h"
#include "JobStore.h"
#include "Output.h"
#include "PortFile.h"
#include "PrinterModel.h"
#include "RawPort.h"
#include "ScanPort.h"
#include "ScannerDevice.h"
#include "SnmpAgent.h"
#include "StopSignal.h"
#include "TcpListener.h"
#include "UsbPort.h"

#include "PrinterCommands.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace zeltrak::sim {

namespace {

// Everything one printer owns; run keeps each behind a unique_ptr so its threads can hold a stable
// pointer.
struct Printer {
    Printer(const PrinterOptions& o, const SupportedModel& model)
        : options(o), store(o.jobDir), source(model, o.deviceIdFile, o.statusFile),
          commands(o.jobDir + "/printer-state", model.modelText, o.faultsFile)
    {
    }

    bool hasScanner() const { return options.scanPort != kNoScanner; }

    PrinterOptions options;
    JobStore store;
    TcpListener listener;
    SnmpAgent agent;
    DeviceIdSource source;
    // The command side; its accounts, lists and logs live in JOBDIR/printer-state.
    devicecmd::PrinterCommands commands;
    TcpListener scanListener;
    std::unique_ptr<ScannerDevice> scanner;  // with --scan-port; outlives the USB side's use of it
    std::unique_ptr<UsbPort> usb;  // serving from bind_printer on
    std::string prefix;  // before each report line; empty for a lone printer
};

std::string where(const std::string& address, int port)
{
    return address.find(':') != std::string::npos ? "[" + address + "]:" + std::to_string(port)
                                                   : address + ":" + std::to_string(port);
}

// Binds the raw port and the agent. sharedSnmpPort is the port of the first
// agent that asked for a free one; later ones asking for 0 take the same.
int bind_printer(Printer& p, int& sharedSnmpPort, std::string& error)
{
    const PrinterOptions& o = p.options;
    // Each step returns at its first failure with error naming the cause, and run then exits with
    // 1.
    if (p.store.prepare(error) != 0)
        return -1;
    if (p.listener.listen_on(o.address, o.port, error) != 0) {
        error = "cannot listen on " + error;
        return -1;
    }
    // A command side that could not load its saved state is not fatal: the printer runs from the
    // factory state and only complains.
    if (!p.commands.ok())
        complain(p.prefix + "starting from the factory state: " + p.commands.error());
    if (p.hasScanner()) {
        // The scanner device is made before the USB side so UsbPort can be handed it; without
        // --scan-port scanner stays null and UsbPort gets null.
        p.scanner = std::make_unique<ScannerDevice>(o.scanFaultsFile, p.prefix);
        if (p.scanListener.listen_on(o.address, o.scanPort, error) != 0) {
            error = "cannot serve the scanner on " + error;
            return -1;
        }
    }
    // It is constructed even when usbSocket is empty, so startup then rests on ok() accepting that
    // case.
    p.usb = std::make_unique<UsbPort>(o.usbSocket, o.jobDir, p.commands, p.source, p.scanner.get());
    if (!p.usb->ok()) {
        error = "cannot serve USB on " + o.usbSocket;
        return -1;
    }
    if (o.snmpPort == kNoSnmpAgent)
        return 0;
    // Worked case for printers asking 0, 0 and 9161: the first binds port 0, gets a kernel-chosen
    // port P and records it; the second binds P; the third binds 9161.
    const int port = o.snmpPort == 0 ? sharedSnmpPort : o.snmpPort;
    if (p.agent.bind_to(o.address, port, error) != 0) {
        error = "cannot answer SNMP on " + error;
        return -1;
    }
    // Only agents asking for 0 update the shared port, so an explicit port never becomes the
    // shared one.
    if (o.snmpPort == 0)
        sharedSnmpPort = p.agent.port();
    return 0;
}

// Each file is written only when its path was given; the first failing write stops publishing.
int publish_ports(const Printer& p, std::string& error)
{
    const PrinterOptions& o = p.options;
    if (!o.portFile.empty() && write_port_file(o.portFile, p.listener.port(), error) != 0)
        return -1;
    if (!o.snmpPortFile.empty() && write_port_file(o.snmpPortFile, p.agent.port(), error) != 0)
        return -1;
    if (!o.scanPortFile.empty() && write_port_file(o.scanPortFile, p.scanListener.port(), error) != 0)
        return -1;
    return 0;
}

}  // namespace

int PrinterServer::run()
{
    std::vector<std::unique_ptr<Printer>> printers;
    std::string error;
    int sharedSnmpPort = 0;
    for (size_t i = 0; i < m_options.printers.size(); ++i) {
        const PrinterOptions& o = m_options.printers[i];
        // Relies on parse_options having accepted the model, so find_model returns a table row
        // here.
        auto p = std::make_unique<Printer>(o, *find_model(o.model));
        // A lone printer keeps an empty prefix; with two, lines read "printer 1: ..." and "printer
        // 2: ...".
        if (m_options.printers.size() > 1)
            p->prefix = "printer " + std::to_string(i + 1) + ": ";
        // A bind failure ends the run before any serving thread has started.
        if (bind_printer(*p, sharedSnmpPort, error) != 0) {
            complain(error);
            return 1;
        }
        printers.push_back(std::move(p));
    }
    for (const auto& p : printers) {
        if (publish_ports(*p, error) != 0) {
            complain(error);
            return 1;
        }
        // The listening line goes to stderr through complain, leaving stdout to the job report
        // lines.
        std::string line = "listening on " + where(p->options.address, p->listener.port()) + ", jobs go to " +
                           p->options.jobDir;
        if (p->options.snmpPort != kNoSnmpAgent)
            line += ", SNMP on udp " + where(p->options.address, p->agent.port());
        if (p->hasScanner())
            line += ", scanner on " + where(p->options.address, p->scanListener.port());
        complain(p->prefix + line);
    }

    // Set by any thread that fails; the exit status is then 1 even if the other threads stopped
    // cleanly.
    std::atomic<bool> failed {false};
    auto fail = [&failed](const std::string& prefix, const std::string& text) {
        complain(prefix + text);
        failed = true;
        // One failing thread asks the whole run to stop, not only its own printer.
        request_stop();
    };
    std::vector<std::thread> threads;
    for (const auto& owned : printers) {
        Printer* p = owned.get();
        // Threads capture the raw Printer pointer and fail by reference; both outlive the threads
        // because every thread is joined before run returns.
        threads.emplace_back([p, &fail] {
            std::string e;
            if (serve_raw_port(p->listener, p->store, p->source, p->prefix, p->commands,
                               p->options.firstBytesMs, e) != 0)
                fail(p->prefix, e);
        });
        if (p->hasScanner()) {
            threads.emplace_back([p, &fail] {
                std::string e;
                if (serve_scan_port(p->scanListener, *p->scanner, e) != 0)
                    fail(p->prefix, e);
            });
        }
        // Each printer gets one raw-port thread plus a scanner and an SNMP thread when configured,
        // so two printers with both take six threads.
        if (p->options.snmpPort != kNoSnmpAgent) {
            threads.emplace_back([p, &fail] {
                std::string e;
                if (p->agent.serve(p->source, e) != 0)
                    fail(p->prefix, e);
            });
        }
    }
    // Joining waits until a signal or a failed thread has requested the stop and every loop has
    // returned.
    for (std::thread& t : threads)
        t.join();
    return failed ? 1 : 0;
}

}  // namespace zeltrak::sim
