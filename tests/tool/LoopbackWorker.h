// A Worker whose printer is a simulated printer in this process, with opens that can fail and pauses that are counted.
#pragma once

#include "Worker.h"

#include "LoopbackDevice.h"
#include "PrinterCommands.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <vector>

namespace tooltest {

inline constexpr const char* kFactoryPassword = "72950318640257k!";
inline constexpr const char* kPrinterName = "Sim";

// Opens fail with openFailure while failOpens is positive (counting down);
// with dropReplies every read fails as a time-out.
class FlakyDevice : public protocoltest::LoopbackDevice {
public:
    using LoopbackDevice::LoopbackDevice;
    using LoopbackDevice::open;
    int open(int mode) override;
    int read(char* data, int len) override;
    int write(char* data, int len) override;

    std::vector<QByteArray> writes;  // every packet written, in order
    int opens = 0;
    int failOpens = 0;
    int openFailure = 106;
    bool dropReplies = false;
};

class LoopbackWorker : public Worker {
public:
    // knownPrinter false: the watcher's list does not hold kPrinterName.
    explicit LoopbackWorker(bool knownPrinter = true);
    ~LoopbackWorker() override;

    FlakyDevice& device();
    zeltrak::sim::devicecmd::PrinterCommands& printer();
    std::vector<int> pauses;

protected:
    void pause(int milliseconds) override { pauses.push_back(milliseconds); }
    bool find_printer(const QString& name, Printer_struct& printer) override;

private:
    bool m_known;
};

}  // namespace tooltest
