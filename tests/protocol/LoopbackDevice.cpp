// The in-process transport to a simulated printer.
#include "LoopbackDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace protocoltest {

// A new connection also drops answers the previous one never read, so a test that reopens starts
// from an empty read queue.
int LoopbackDevice::open(int)
{
    // A new connection: nothing half-sent is carried over.
    m_stream.reset();
    m_answers.clear();
    opened = true;
    return 0;
}

int LoopbackDevice::close()
{
    opened = false;
    return 0;
}

// Every byte written is fed to the printer's command stream, and whatever answers it produces wait
// in m_answers for the following reads; the write reports the full length whatever the stream did
// with it.
int LoopbackDevice::write(char* data, int len)
{
    if (!opened)
        return -1;
    const std::vector<uint8_t> answers = m_stream.feed({reinterpret_cast<uint8_t*>(data), static_cast<size_t>(len)});
    m_answers.insert(m_answers.end(), answers.begin(), answers.end());
    return len;
}

int LoopbackDevice::read(char* data, int len)
{
    if (!opened || m_answers.empty())
        return -1;
    // A short read leaves the rest of the answers queued for the next read.
    const size_t n = std::min(m_answers.size(), static_cast<size_t>(len));
    std::memcpy(data, m_answers.data(), n);
    m_answers.erase(m_answers.begin(), m_answers.begin() + static_cast<long>(n));
    return static_cast<int>(n);
}

int LoopbackDevice::getDeviceId_without_open(char* buf, int len)
{
    // The text is cut to len by snprintf, and the call reports success even then.
    std::snprintf(buf, static_cast<size_t>(len), "MFG:Zeltrak;CMD:GDI;");
    return 0;
}

}  // namespace protocoltest
