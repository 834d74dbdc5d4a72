// Taking the tool's single-instance segment, and taking over one left by a dead tool.
#include "SingleInstance.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

// Whether pid is a living process of the same program as this one.
bool same_program_alive(qint64 pid)
{
    if (pid <= 0 || pid == getpid())
        return false;
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    QFile theirs(QString("/proc/%1/comm").arg(pid));
    QFile ours("/proc/self/comm");
    if (!theirs.open(QIODevice::ReadOnly) || !ours.open(QIODevice::ReadOnly))
        return true;  // cannot tell: assume it is the tool
    return theirs.readAll() == ours.readAll();
}

}  // namespace

bool SingleInstance::acquire()
{
    for (int round = 0; round < 2; ++round) {
        if (m_segment.create(sizeof(qint64))) {
            const qint64 pid = getpid();
            m_segment.lock();
            std::memcpy(m_segment.data(), &pid, sizeof pid);
            m_segment.unlock();
            return true;
        }
        if (m_segment.error() != QSharedMemory::AlreadyExists || !m_segment.attach())
            return false;
        qint64 owner = 0;
        m_segment.lock();
        std::memcpy(&owner, m_segment.constData(), std::min<qsizetype>(sizeof owner, m_segment.size()));
        m_segment.unlock();
        if (same_program_alive(owner)) {
            m_segment.detach();
            return false;
        }
        // Ours was the last attachment: detaching removes the dead tool's segment.
        m_segment.detach();
    }
    return false;
}
