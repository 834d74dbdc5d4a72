// The threads that serve a raw port's connections side by side, a bounded number of them.
#include "ConnectionThreads.h"

#include <chrono>
#include <unistd.h>

namespace zeltrak::sim {

bool ConnectionThreads::wait_for_slot(int timeoutMs)
{
    reap();
    std::unique_lock<std::mutex> lock(m_mutex);
    auto free_slot = [this] {
        size_t busy = 0;
        for (const Entry& e : m_entries)
            busy += e.done ? 0 : 1;
        return busy < m_limit;
    };
    return m_ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), free_slot);
}

void ConnectionThreads::start(int fd, std::function<void(int fd)> serve)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry& entry = m_entries.emplace_back();
    // The entry is in the list before the thread can look at it.
    entry.thread = std::thread([this, &entry, fd, serve = std::move(serve)] {
        serve(fd);
        ::close(fd);
        std::lock_guard<std::mutex> done(m_mutex);
        entry.done = true;
        m_ended.notify_all();
    });
}

void ConnectionThreads::reap()
{
    std::list<Entry> ended;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            auto next = std::next(it);
            if (it->done)
                ended.splice(ended.end(), m_entries, it);
            it = next;
        }
    }
    for (Entry& e : ended)
        e.thread.join();
}

void ConnectionThreads::join_all()
{
    std::list<Entry> all;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        all.splice(all.end(), m_entries);
    }
    for (Entry& e : all)
        e.thread.join();
}

}  // namespace zeltrak::sim
