// Worker: the tool's single doorway to the printer; one command code, one printer, one record per call.
#pragma once

#include "device/Printer_struct.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class DeviceIOManager;
class LShell;
class Watcher;

// cmdFromUi finds the printer in the watcher's list, opens the command
// protocol, runs the operation (up to three attempts 100 ms apart for the
// commands CmdType.h marks so), closes, and returns the result: 0 done, -1
// busy, unknown command or printer, refused; any other value is the
// transport's open failure (UsbIO's codes). Callers treat every result other
// than 0 as failure. Codes 5 to 33 also answer through cmdResult; the
// authorisation reads leave their record in ReceiveCommandData.
//
// The worker lives on one thread (the GUI thread, or UInterface's thread);
// the busy flag refuses a call nested in a slot run during an exchange.
class Worker : public QObject {
    Q_OBJECT
public:
    explicit Worker(QObject* parent = nullptr);
    ~Worker() override;

    Watcher* watcher() const { return m_watcher; }

    // Every command is allowed in every printer state: 1.
    int cmd_status_validate(Printer_struct*, int) { return 1; }
    void cancel() {}
    void update_scan_progress(Printer_struct*, int, int) {}

    // The open result of the last command's last attempt: 0 when the
    // printer was reached, else the transport's code (-1 when no transport
    // serves the printer or it is not in the list). Tells "cannot reach" from
    // "refused".
    int last_open_result() const { return m_lastOpen; }
    // For the last authorisation command: true when the printer answered it,
    // refused or not. An opened printer that never answers is no refusal: a
    // login it swallows must not count as a wrong password.
    bool last_answered() const { return m_lastAnswered; }

public slots:
    int cmdFromUi(int cmd, const QString& printer, QVariant data);
    void update_current_printer_status();
    void update_printerlist();

signals:
    void cmdResult(int cmd, int result, QVariant data = QVariant());
    void signal_update_scan_progress(int progress);

protected:
    // For tests: the transports come from manager.
    Worker(std::unique_ptr<DeviceIOManager> manager, QObject* parent);
    // The wait between attempts.
    virtual void pause(int milliseconds);
    // The printer named name, from the watcher's current list; false when
    // it is not there.
    virtual bool find_printer(const QString& name, Printer_struct& printer);
    DeviceIOManager* device_manager() const { return m_manager.get(); }

private:
    // Steps: attempts opens of the printer, each running op while open,
    // until op returns 0. The result of the last attempt.
    int attempt(Printer_struct& printer, int attempts, const std::function<int()>& op);
    int run_settings(int cmd, Printer_struct& printer, QVariant& data);
    int run_authorize(int cmd, Printer_struct& printer, const QVariant& data);

    int m_busy = 0;
    int m_lastOpen = -1;
    bool m_lastAnswered = false;
    std::unique_ptr<DeviceIOManager> m_manager;
    std::unique_ptr<LShell> m_shell;
    Watcher* m_watcher = nullptr;
};
