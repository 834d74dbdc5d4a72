// SignalRelay: carries a signal of a polling thread over to the test's thread, where a QSignalSpy counts it.
#pragma once

#include <QObject>

// A QSignalSpy counts in the thread that emits; the polling threads emit
// from their own, so the spy watches this relay, which receives queued in
// the test's thread as a user interface would. Counts are up to date after
// the test's event loop has run.
class SignalRelay : public QObject {
    Q_OBJECT
public:
    template <typename Sender, typename Signal>
    SignalRelay(Sender* sender, Signal signal)
    {
        connect(sender, signal, this, &SignalRelay::relayed, Qt::QueuedConnection);
    }

signals:
    void relayed();
};
