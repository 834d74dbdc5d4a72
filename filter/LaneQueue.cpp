// Hand-over of raster lines from the reading thread to one lane worker.
#include "LaneQueue.h"

namespace zeltrak::filter {

LaneQueue::LaneQueue(size_t buffers, size_t lineBytes, uint8_t fill)
    : m_storage(buffers, std::vector<uint8_t>(lineBytes, fill))
{
    for (auto& b : m_storage)
        m_free.push_back(b.data());
}

uint8_t* LaneQueue::acquire()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_closed || !m_free.empty(); });
    // Once closed the producer gets null even when buffers are free.
    if (m_closed)
        return nullptr;
    uint8_t* b = m_free.back();
    m_free.pop_back();
    return b;
}

void LaneQueue::push(uint8_t* line)
{
    {
        std::lock_guard lock(m_mutex);
        m_full.push_back(line);
    }
    m_changed.notify_all();
}

uint8_t* LaneQueue::pop()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_closed || !m_full.empty(); });
    // Lines pushed before close() are still handed out; null comes only once the queue is closed
    // and empty.
    if (m_full.empty())
        return nullptr;
    uint8_t* b = m_full.front();
    m_full.pop_front();
    return b;
}

void LaneQueue::release(uint8_t* line)
{
    {
        std::lock_guard lock(m_mutex);
        m_free.push_back(line);
    }
    m_changed.notify_all();
}

void LaneQueue::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    // notify_all, since a waiting producer and a waiting consumer may both need to wake.
    m_changed.notify_all();
}

}  // namespace zeltrak::filter
