// The threaded front of the command bridge.
#include "UInterface.h"

#include "CmdType.h"
#include "Worker.h"

// The worker has no parent so it can be moved to the thread; the finished connection deletes it in
// that thread.
UInterface::UInterface(QObject* parent) : QObject(parent), m_worker(new Worker(nullptr))
{
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // The worker lives in another thread, so these connections are queued: commands and results
    // cross threads as events.
    connect(this, &UInterface::cmdToWorker, m_worker, &Worker::cmdFromUi);
    connect(m_worker, &Worker::cmdResult, this, &UInterface::cmdResult);
    // The second connection to the own slot rearms the status timer.
    connect(m_worker, &Worker::cmdResult, this, &UInterface::cmdResult_slot);
    connect(m_worker, &Worker::signal_update_scan_progress, this, &UInterface::signal_update_scan_progress);
    m_thread.start(QThread::InheritPriority);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &UInterface::timerOut);
}

UInterface::~UInterface()
{
    // Quit before wait, so finished fires and the worker is deleted before m_thread is destroyed.
    m_thread.quit();
    m_thread.wait();
}

void UInterface::setCmd(int cmd, const QString& printer, QVariant data)
{
    emit cmdToWorker(cmd, printer, data);
}

void UInterface::setCurrentPrinterCmd(int cmd, QVariant data)
{
    emit cmdToWorker(cmd, m_currentPrinter, data);
}

// The stored name is used later by setCurrentPrinterCmd and by the timed status requests.
void UInterface::setcurrentPrinter(const QString& printer)
{
    m_currentPrinter = printer;
    emit cmdToWorker(CMD_SetCurrentPrinter, printer, QVariant());
}

void UInterface::cancel_work()
{
    // The worker's cancel does nothing and touches no state: safe from here.
    m_worker->cancel();
}

void UInterface::timerOut()
{
    emit cmdToWorker(CMD_GetStatus, m_currentPrinter, QVariant());
}

void UInterface::cmdResult_slot(int cmd, int, QVariant)
{
    // The single-shot timer starts only after a status answer arrives, so requests never overlap.
    // A period of 5 sends the next request 5000 ms after the answer; 0 ends the cycle.
    if (cmd == CMD_GetStatus && m_statusPeriod >= 1)
        m_timer.start(m_statusPeriod * 1000);
}
