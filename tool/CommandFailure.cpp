// Telling an unreachable or silent printer from one that refused.
#include "CommandFailure.h"

#include "Worker.h"

#include <QCoreApplication>

namespace {

// The open failure the status side reports while a scan holds the device.
constexpr int kUsbHeldByScan = -101;
constexpr int kUsbInUse = 106;

}  // namespace

QString unreachable_message(int openResult)
{
    if (openResult == kUsbInUse || openResult == kUsbHeldByScan)
        return QCoreApplication::translate("FingerprinterToolDialog", "打印机正在使用中，请稍后再试");
    return QCoreApplication::translate("FingerprinterToolDialog", "无法连接打印机，请检查打印机的连接和电源");
}

QString failure_message(const Worker& worker, const QString& refused)
{
    if (worker.last_open_result() != 0 || !worker.last_answered())
        return unreachable_message(worker.last_open_result());
    return refused;
}
