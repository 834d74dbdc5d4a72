// Faults a test can switch on in the simulated scanner.
#pragma once

#include <mutex>
#include <string>

namespace zeltrak::sim {

// Read from a text file, one switch a line, whenever the file's text has
// changed since the last read (checked at every lock and every page); the
// counters start again from the file's values then.
//   busy N          the next N lock commands answer busy (2)
//   warmup N        then the next N answer warming up (3)
//   oversize N      in the next N pages, the second data answer announces
//                   more than 64 KiB (70000 bytes, which follow; a page
//                   with less than that left after its first answer
//                   keeps the switch for the next one)
//   cut P           every page stops after P percent of its data and the
//                   connection is closed
//   corrupt-jpeg    every JPEG page has its image data spoilt
//   narrow-jpeg     every JPEG page is made 32 pixels narrower than asked
class ScanFaults {
public:
    explicit ScanFaults(std::string path) : m_path(std::move(path)) {}

    // The status a lock command gets from the faults: 2, 3, or 0 for none.
    int lock_fault();
    // Whether this page is to have a too long data answer (counts one).
    bool take_oversize();
    // Percent after which pages are cut, or -1.
    int cut_percent();
    bool corrupt_jpeg();
    bool narrow_jpeg();

private:
    void reload();  // under m_mutex

    const std::string m_path;
    std::mutex m_mutex;
    std::string m_text;
    int m_busy = 0;
    int m_warmup = 0;
    int m_oversize = 0;
    int m_cut = -1;
    bool m_corrupt = false;
    bool m_narrow = false;
};

}  // namespace zeltrak::sim
