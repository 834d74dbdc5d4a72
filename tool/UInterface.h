// UInterface: a front that runs a Worker in a thread of its own and speaks to it by queued signals.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QVariant>

class Worker;

// Commands go to the worker thread as queued calls; results come back
// through cmdResult. With a status period set, each status answer starts the
// timer for the next status request.
class UInterface : public QObject {
    Q_OBJECT
public:
    explicit UInterface(QObject* parent = nullptr);
    // Quits the worker thread and waits for it; the worker is deleted there.
    ~UInterface() override;

    void setCmd(int cmd, const QString& printer, QVariant data = QVariant());
    void setCurrentPrinterCmd(int cmd, QVariant data = QVariant());
    void setcurrentPrinter(const QString& printer);
    void setTimer(int) {}
    // Seconds between status requests; 0 turns them off.
    void setStatusPeriod(int seconds) { m_statusPeriod = seconds; }
    void cancel_work();
    void setDeviceMsgFrmUI(const QString& msg, int result) { emit setDeviceMsg(msg, result); }
    void emitStartScanSignal() { emit startScan(); }
    void emitStopScanSignal() { emit stopScan(); }
    void emitEnableCycleAnimation(bool enabled) { emit signalEnabledCycleAnimation(enabled); }

    Worker* worker() const { return m_worker; }
    QThread* thread_() { return &m_thread; }

signals:
    void cmdToWorker(int cmd, QString printer, QVariant data = QVariant());
    void cmdResult(int cmd, int result, QVariant data = QVariant());
    void setDeviceMsg(QString msg, int result);
    void startScan();
    void stopScan();
    void signal_update_scan_progress(int progress);
    void signalEnabledCycleAnimation(bool enabled);

public slots:
    void timerOut();
    void cmdResult_slot(int cmd, int result, QVariant data);

private:
    Worker* m_worker;
    QThread m_thread;
    QTimer m_timer;
    int m_statusPeriod = 0;
    QString m_currentPrinter;
};
