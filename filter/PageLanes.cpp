// The four lanes that carry a page's raster lines through the colour engine
// into the page planes.
#include "PageLanes.h"

#include "PageCompressor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace zeltrak::filter {

namespace {

constexpr size_t kBlocksPerLane = 4;
constexpr int kLinesPerBlock = 32;

// The engine's callbacks take no arguments, so what they need lives here:
// page-wide values set before the workers start and read-only while they
// run, and per-lane values touched only by that lane's worker.
struct PageCommit {
    PagePlanes* planes = nullptr;
    PageCompressor* compressor = nullptr;  // told of every finished row
    int lines = 0;
    size_t lineBytes = 0;
    bool colour = false;
    bool backward = false;
    size_t grayBytes = 0;          // printable part of a gray line
    size_t grayBytesLane0 = 0;     // the same for lane 0 without duplex
};

struct LaneCommit {
    std::vector<uint8_t> out;      // the engine's output line
    int committed = 0;             // lines committed so far
};

PageCommit gPage;
LaneCommit gLane[kLanes];

void commitLine(int lane, bool duplex)
{
    LaneCommit& l = gLane[lane];
    int n = 4 * l.committed++ + lane;
    if (n >= gPage.lines || !gPage.planes)
        return;  // the engine gave more lines than the lane has
    int row = gPage.backward ? gPage.lines - 1 - n : n;
    const uint8_t* src = l.out.data();
    PagePlanes& p = *gPage.planes;
    if (gPage.colour) {
        for (PagePlanes::Plane plane : {PagePlanes::C, PagePlanes::M, PagePlanes::Y, PagePlanes::K})
            std::memcpy(p.line(plane, row), src + size_t(plane) * gPage.lineBytes, gPage.lineBytes);
    } else {
        // A gray page keeps only the printable width; the rest stays white.
        size_t bytes = (!duplex && lane == 0) ? gPage.grayBytesLane0 : gPage.grayBytes;
        size_t offset = gPage.backward ? gPage.lineBytes - bytes : 0;
        std::memcpy(p.line(PagePlanes::K, row) + offset, src + offset, bytes);
    }
    if (gPage.compressor)
        gPage.compressor->rowDone(row);
}

}  // namespace

// The engine callbacks, one pair (and one duplex commit) per lane.
void* LockBuffer() { return gLane[0].out.data(); }
void* LockBuffer1() { return gLane[1].out.data(); }
void* LockBuffer2() { return gLane[2].out.data(); }
void* LockBuffer3() { return gLane[3].out.data(); }
void UnlockBuffer() { commitLine(0, false); }
void UnlockBuffer1() { commitLine(1, false); }
void UnlockBuffer2() { commitLine(2, false); }
void UnlockBuffer3() { commitLine(3, false); }
void dupUnlockBuffer() { commitLine(0, true); }
void dupUnlockBuffer1() { commitLine(1, true); }
void dupUnlockBuffer2() { commitLine(2, true); }
void dupUnlockBuffer3() { commitLine(3, true); }

int laneLineCount(int h, int lane)
{
    if (h <= lane)
        return 0;
    return (h - 1 - lane) / 4 + 1;
}

KolrisLockFn laneLockCallback(int lane)
{
    static const KolrisLockFn kLock[kLanes] = {LockBuffer, LockBuffer1, LockBuffer2, LockBuffer3};
    return kLock[lane & 3];
}

KolrisCommitFn laneCommitCallback(int lane, bool duplex)
{
    static const KolrisCommitFn kCommit[kLanes] = {UnlockBuffer, UnlockBuffer1, UnlockBuffer2,
                                                   UnlockBuffer3};
    static const KolrisCommitFn kDupCommit[kLanes] = {dupUnlockBuffer, dupUnlockBuffer1,
                                                      dupUnlockBuffer2, dupUnlockBuffer3};
    return duplex ? kDupCommit[lane & 3] : kCommit[lane & 3];
}

PageLanes::PageLanes(const PageLayout& layout, PagePlanes& planes, const ColorEngine& engine,
                     const long handles[kLanes], PageCompressor* compressor)
    : m_layout(layout), m_planes(planes), m_engine(engine), m_lines(layout.lines)
{
    gPage.compressor = compressor;
    size_t bpp = layout.colour ? 3 : 1;
    size_t lineBytes = size_t(layout.lineWidth) / 8;
    m_lineSize = size_t(layout.lineWidth) * bpp;
    gPage.planes = &planes;
    gPage.lines = layout.lines;
    gPage.lineBytes = lineBytes;
    gPage.colour = layout.colour;
    gPage.backward = layout.backward;
    int64_t W = layout.widthMarginPx;
    gPage.grayBytes = std::min<size_t>(lineBytes, size_t(std::max<int64_t>(0, W * layout.dpi / 4800 + 1)));
    gPage.grayBytesLane0 = std::min<size_t>(
        lineBytes, size_t(std::max<int64_t>(0, ((W / 8) * 8 + 8) * layout.dpi / 4800)));
    for (int k = 0; k < kLanes; ++k) {
        m_handles[k] = handles[k];
        gLane[k].out.assign(layout.colour ? 4 * lineBytes : lineBytes, 0);
        gLane[k].committed = 0;
        m_queues[k] = std::make_unique<LaneQueue>(kBlocksPerLane,
                                                  size_t(layout.lineWidth) * bpp * kLinesPerBlock, 0xFF);
    }
    if (!layout.skipBlankPages)
        m_content = 1;
}

PageLanes::~PageLanes()
{
    join();
    gPage.planes = nullptr;
    gPage.compressor = nullptr;
}

void PageLanes::start()
{
    for (int k = 0; k < kLanes; ++k)
        m_workers[k] = std::thread([this, k] { work(k); });
}

uint8_t* PageLanes::lineBuffer(int n)
{
    const int lane = n % kLanes;
    if (!m_block[lane]) {
        m_block[lane] = m_queues[lane]->acquire();
        m_filled[lane] = 0;
        if (!m_block[lane])
            return nullptr;
    }
    return m_block[lane] + size_t(m_filled[lane]) * m_lineSize;
}

void PageLanes::submit(int n, uint8_t* /*line*/)
{
    const int lane = n % kLanes;
    if (!m_block[lane])
        return;
    ++m_filled[lane];
    // A block goes when it is full or holds the lane's last line.
    if (m_filled[lane] == kLinesPerBlock || n + kLanes >= m_layout.lines) {
        m_queues[lane]->push(m_block[lane]);
        m_block[lane] = nullptr;
    }
}

void PageLanes::endAt(int lines)
{
    // Set before the partly filled blocks go, so a worker that takes one
    // knows where its lines end.
    m_lines.store(std::min(lines, m_layout.lines), std::memory_order_release);
    for (int k = 0; k < kLanes; ++k) {
        if (m_block[k] && m_filled[k] > 0)
            m_queues[k]->push(m_block[k]);
        m_block[k] = nullptr;
    }
}

void PageLanes::join()
{
    for (auto& q : m_queues)
        q->close();
    for (int k = kLanes - 1; k >= 0; --k)
        if (m_workers[k].joinable())
            m_workers[k].join();
}

void PageLanes::finish()
{
    join();
    if (m_outOfMemory.exchange(false))
        throw std::bad_alloc();
}

void PageLanes::work(int lane)
{
    try {
        runLane(lane);
    } catch (const std::bad_alloc&) {
        m_outOfMemory = true;
        m_queues[lane]->close();
    }
}

void PageLanes::runLane(int lane)
{
    LaneQueue& queue = *m_queues[lane];
    const int w = m_layout.lineWidth;
    const size_t bpp = m_layout.colour ? 3 : 1;
    const size_t lineSize = size_t(w) * bpp;
    std::vector<uint8_t> mirror;
    if (m_layout.backward)
        mirror.assign(lineSize, 0xFF);
    bool mirrorNoted = false;

    uint8_t* block = nullptr;
    for (int j = 0; j < laneLineCount(m_lines.load(std::memory_order_acquire), lane); ++j) {
        if (j % kLinesPerBlock == 0) {
            if (block)
                queue.release(block);
            block = queue.pop();
        }
        if (!block)
            break;
        uint8_t* line = block + size_t(j % kLinesPerBlock) * lineSize;
        if (m_content.load(std::memory_order_relaxed) == 0 &&
            std::any_of(line, line + lineSize, [](uint8_t b) { return b != 0xFF; }))
            m_content.store(1, std::memory_order_relaxed);

        const uint8_t* src = line;
        if (m_layout.backward) {
            for (size_t i = 0; i < size_t(w); ++i)
                std::memcpy(&mirror[i * bpp], line + (size_t(w) - 1 - i) * bpp, bpp);
            src = mirror.data();
            if (!m_layout.imageRotation && !mirrorNoted) {
                std::fprintf(stderr, "INFO: pfKOLRIS start\n");
                mirrorNoted = true;
            }
        }
        m_engine.KOLRIS(m_handles[lane], src, nullptr, 1, j);
    }
    if (block)
        queue.release(block);
    // Nothing more is taken from this lane: wake a reader waiting for a buffer.
    queue.close();
}

}  // namespace zeltrak::filter
