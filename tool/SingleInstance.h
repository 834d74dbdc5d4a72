// SingleInstance: the shared memory segment "KRVTool" that keeps a second tool from starting.
#pragma once

#include <QSharedMemory>

// The segment holds the process id of the tool that made it. A segment left
// by a tool that died (kill -9 leaves it behind on Unix) is taken over, so
// only a living tool keeps another from starting.
class SingleInstance {
public:
    SingleInstance() : m_segment("KRVTool") {}
    // True when this process is now the one instance; false when another
    // living tool holds the segment.
    bool acquire();

private:
    QSharedMemory m_segment;
};
