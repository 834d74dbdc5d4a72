// Compression of a page's planes stripe by stripe, while the lanes fill them.
#include "PageCompressor.h"

#include <algorithm>
#include <new>

namespace zeltrak::filter {

PageCompressor::PageCompressor(const PagePlanes& planes, int threads)
    : m_planes(planes), m_stripes((planes.lines + kJbigStripeLines - 1) / kJbigStripeLines)
{
    if (planes.colour)
        m_planeList = {PagePlanes::C, PagePlanes::M, PagePlanes::Y, PagePlanes::K};
    else
        m_planeList = {PagePlanes::K};
    // At least one element, so an empty page still gets an array.
    m_rowsLeft = std::make_unique<std::atomic<int>[]>(size_t(std::max(m_stripes, 1)));
    for (int s = 0; s < m_stripes; ++s)
        m_rowsLeft[size_t(s)] = std::min(kJbigStripeLines, planes.lines - s * kJbigStripeLines);
    m_queued.assign(size_t(m_stripes), false);
    // Coded parts are indexed plane * stripes + stripe with room for all four planes, even on a
    // gray page that fills only K.
    m_coded.resize(size_t(4 * m_stripes));
    try {
        for (int t = 0; t < std::max(threads, 1); ++t)
            m_workers.emplace_back([this] { work(); });
    } catch (...) {
        // A worker that cannot start (no memory for its stack): the ones
        // started are stopped and joined before the failure goes on.
        stop();
        throw;
    }
}

PageCompressor::~PageCompressor()
{
    stop();
}

void PageCompressor::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        m_tasks.clear();
    }
    m_wake.notify_all();
    for (auto& t : m_workers)
        if (t.joinable())
            t.join();
}

int PageCompressor::defaultThreads()
{
    unsigned n = std::thread::hardware_concurrency();
    return int(std::clamp(n, 1u, 4u));
}

void PageCompressor::rowDone(int row)
{
    if (row < 0 || row >= m_planes.lines)
        return;
    const int stripe = row / kJbigStripeLines;
    // The last row of a stripe publishes the others' writes with it.
    if (m_rowsLeft[size_t(stripe)].fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    {
        std::lock_guard lock(m_mutex);
        queueStripe(stripe);
    }
    m_wake.notify_all();
}

void PageCompressor::queueStripe(int stripe)
{
    // m_queued stops a second queueing of the same stripe by finish(); once closing, nothing new
    // is queued.
    if (m_queued[size_t(stripe)] || m_closing)
        return;
    m_queued[size_t(stripe)] = true;
    // One task per plane, so the planes of a stripe can be coded by different workers at once.
    for (int p : m_planeList)
        m_tasks.push_back({p, stripe});
}

void PageCompressor::work()
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_closing || !m_tasks.empty(); });
            // After finish() workers drain the queue before leaving; stop() clears it first, so
            // there they leave at once.
            if (m_tasks.empty())
                return;
            task = m_tasks.front();
            m_tasks.pop_front();
        }
        const int first = task.stripe * kJbigStripeLines;
        const int lines = std::min(kJbigStripeLines, m_planes.lines - first);
        const uint8_t* rows = m_planes.plane[task.plane].data() + m_planes.lineBytes() * size_t(first);
        try {
            // Each task writes only its own slot of m_coded, so the coding itself runs without the
            // lock.
            jbigStripe(m_planes.width, lines, rows, m_coded[size_t(task.plane * m_stripes + task.stripe)]);
        } catch (const std::bad_alloc&) {
            // Recorded rather than thrown in the worker thread; finish() rethrows it on the
            // caller's thread once every worker is joined.
            m_outOfMemory = true;
        }
    }
}

void PageCompressor::finish(PageStreams& out)
{
    {
        std::lock_guard lock(m_mutex);
        // Queues every stripe not yet queued, including those whose rows were never reported.
        for (int s = 0; s < m_stripes; ++s)
            queueStripe(s);
        m_closing = true;  // the workers leave once the queue is empty
    }
    m_wake.notify_all();
    for (auto& t : m_workers)
        t.join();
    m_workers.clear();
    if (m_outOfMemory)
        throw std::bad_alloc();

    for (JbigStream& s : out.plane)
        s.clear();
    // With no stripes or no width the streams stay empty, without even a header.
    if (m_stripes == 0 || m_planes.width <= 0)
        return;
    const JbigStream header = jbigHeader(m_planes.width, m_planes.lines);
    for (int p : m_planeList) {
        // The stream is sized once from the header and all its parts, so the appends below do not
        // reallocate.
        size_t total = header.size();
        for (int s = 0; s < m_stripes; ++s)
            total += m_coded[size_t(p * m_stripes + s)].size();
        JbigStream& stream = out.plane[p];
        stream.reserve(total);
        stream = header;
        for (int s = 0; s < m_stripes; ++s) {
            JbigStream& part = m_coded[size_t(p * m_stripes + s)];
            stream.insert(stream.end(), part.begin(), part.end());
            // Swapping with an empty stream frees each part once it is copied, so the page is not
            // held twice in full.
            JbigStream().swap(part);
        }
    }
}

void compressPage(const PagePlanes& planes, PageStreams& out)
{
    // No rows are reported here, so finish() queues every stripe at once and waits for all of
    // them.
    PageCompressor compressor(planes, PageCompressor::defaultThreads());
    compressor.finish(out);
}

}  // namespace zeltrak::filter
