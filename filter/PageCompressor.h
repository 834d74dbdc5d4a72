// Compression of a page's planes stripe by stripe, while the lanes still
// fill them: the JBIG work overlaps the reading and the colour engine and
// spreads over the cores; a gray page's one plane is coded by stripes on
// every worker.
#pragma once

#include "JbigPlane.h"
#include "PagePlanes.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zeltrak::filter {

class PageCompressor {
public:
    // Compresses `planes` (all four on a colour page, K on a gray one) on
    // `threads` workers, started here.
    PageCompressor(const PagePlanes& planes, int threads);
    ~PageCompressor();  // stops and joins the workers
    PageCompressor(const PageCompressor&) = delete;
    PageCompressor& operator=(const PageCompressor&) = delete;

    // Row `row` of every plane is final; any thread may say so, once per
    // row. A stripe goes to the workers when all its rows are final.
    void rowDone(int row);

    // Compresses the stripes not yet done (rows never reported are taken
    // as they are), joins the workers and gives the page's streams: the same
    // bytes as compressing every plane whole. Throws std::bad_alloc when a
    // worker ran out of memory.
    void finish(PageStreams& out);

    // Threads worth using on this machine.
    static int defaultThreads();

private:
    struct Task {
        int plane;
        int stripe;
    };
    void work();
    void stop();  // drops the queued work and joins the workers
    void queueStripe(int stripe);  // m_mutex held

    const PagePlanes& m_planes;
    int m_stripes;
    std::vector<int> m_planeList;                  // planes compressed
    std::unique_ptr<std::atomic<int>[]> m_rowsLeft;  // per stripe
    std::vector<bool> m_queued;                    // per stripe, under m_mutex
    std::vector<JbigStream> m_coded;               // [plane * stripes + stripe]
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    bool m_closing = false;
    std::atomic<bool> m_outOfMemory{false};
    std::vector<std::thread> m_workers;
};

// Compresses every plane of a finished page (gray: K only).
void compressPage(const PagePlanes& planes, PageStreams& out);

}  // namespace zeltrak::filter
