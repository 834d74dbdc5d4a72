// Hand-over of raster lines from the reading thread to one lane worker.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace zeltrak::filter {

// A fixed pool of line buffers that circulate between one producer (the
// thread reading the raster) and one consumer (the lane worker): lines keep
// their order, memory stays bounded, and neither side polls. close() wakes
// both sides for good, so a worker never waits for a line that cannot come.
class LaneQueue {
public:
    LaneQueue(size_t buffers, size_t lineBytes, uint8_t fill);

    // Producer: a free buffer to read the next line into; null once closed.
    uint8_t* acquire();
    // Producer: hands a filled buffer to the consumer.
    void push(uint8_t* line);
    // Consumer: the next line in order; null when closed and drained.
    uint8_t* pop();
    // Consumer: gives a buffer back for reuse.
    void release(uint8_t* line);
    // No more lines will come (producer) or none will be taken (consumer).
    void close();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::vector<uint8_t>> m_storage;
    std::vector<uint8_t*> m_free;
    std::deque<uint8_t*> m_full;
    bool m_closed = false;
};

}  // namespace zeltrak::filter
