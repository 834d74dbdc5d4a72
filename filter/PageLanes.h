// The four lanes that carry a page's raster lines through the colour engine
// into the page planes.
#pragma once

#include "ColorEngine.h"
#include "LaneQueue.h"
#include "PagePlanes.h"

#include <atomic>
#include <memory>
#include <thread>

namespace zeltrak::filter {

inline constexpr int kLanes = 4;

struct PageLayout {
    int lineWidth = 0;        // FWPaperWidthInPixel
    int lines = 0;            // cupsHeight
    bool colour = false;      // three bytes per pixel
    int bytesPerLine = 0;     // cupsBytesPerLine, at most lineWidth pixels
    int dpi = 600;
    int widthMarginPx = 0;    // PaperWidthMarginInPixel of the page's row
    bool duplex = false;      // g_DuplexMode != 0: the dupUnlockBuffer callbacks
    bool backward = false;    // the page is turned by 180 degrees
    bool imageRotation = false;
    bool skipBlankPages = false;
};

// Lines of lane k on a page of h lines (line n goes to lane n mod 4).
int laneLineCount(int h, int lane);

// The engine callbacks of lane k, for its parameter record. The commit
// callback is the duplex kind when `duplex` is set.
KolrisLockFn laneLockCallback(int lane);
KolrisCommitFn laneCommitCallback(int lane, bool duplex);

// One page's lanes: start() launches the four workers; the reading thread
// then takes a buffer for every raster line with lineBuffer(), fills it and
// hands it on with submit(); finish() waits for the workers. One page at a
// time per process: the engine callbacks reach the lanes through
// process-wide state.
class PageCompressor;

class PageLanes {
public:
    // `compressor`, when given, is told of every row the engine finishes.
    PageLanes(const PageLayout& layout, PagePlanes& planes, const ColorEngine& engine,
              const long handles[kLanes], PageCompressor* compressor = nullptr);
    ~PageLanes();
    PageLanes(const PageLanes&) = delete;
    PageLanes& operator=(const PageLanes&) = delete;

    void start();
    // A buffer for raster line n (lines come in order), null when its lane
    // has ended.
    uint8_t* lineBuffer(int n);
    // Line n is filled. Lines travel to their lane in blocks, so that the
    // hand-over costs a few wake-ups per page rather than a few per line.
    void submit(int n, uint8_t* line);
    // The raster ended after `lines` lines (fewer than the page's): the
    // lanes take what was filled and stop there.
    void endAt(int lines);
    // Ends the hand-over and joins the workers, lane 3 first. Throws
    // std::bad_alloc when a worker ran out of memory.
    void finish();
    bool hasContent() const { return m_content.load() != 0; }

private:
    void work(int lane);
    void runLane(int lane);
    void join();

    PageLayout m_layout;
    PagePlanes& m_planes;
    const ColorEngine& m_engine;
    long m_handles[kLanes];
    std::unique_ptr<LaneQueue> m_queues[kLanes];
    uint8_t* m_block[kLanes] = {};   // block being filled, per lane
    int m_filled[kLanes] = {};       // lines in it
    size_t m_lineSize = 0;
    std::thread m_workers[kLanes];
    std::atomic<uint8_t> m_content{0};
    std::atomic<int> m_lines;           // lines the lanes take
    std::atomic<bool> m_outOfMemory{false};
};

}  // namespace zeltrak::filter
