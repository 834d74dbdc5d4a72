// Reading the fault switches of the simulated scanner.
#include "ScanFaults.h"

#include <fstream>
#include <sstream>

namespace zeltrak::sim {

void ScanFaults::reload()
{
    // Without a path the switches keep their defaults: no faults and no cut.
    if (m_path.empty())
        return;
    std::ifstream in(m_path);
    std::stringstream text;
    // A missing or unreadable file reads as empty text. Once that differs from the last text seen,
    // every switch is cleared.
    if (in)
        text << in.rdbuf();
    // Unchanged text keeps the counters where earlier calls left them; only a change in the text
    // resets them.
    if (text.str() == m_text)
        return;
    m_text = text.str();
    // Every switch is reset before parsing, so deleting a line from the file turns its fault off.
    m_busy = m_warmup = m_oversize = 0;
    m_cut = -1;
    m_corrupt = m_narrow = false;
    std::istringstream lines(m_text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        int value = 0;
        // A line without a number leaves value at 0. A later line with the same name overrides an
        // earlier one.
        words >> name >> value;
        if (name == "busy")
            m_busy = value;
        else if (name == "warmup")
            m_warmup = value;
        else if (name == "oversize")
            m_oversize = value;
        else if (name == "cut")
            m_cut = value;
        else if (name == "corrupt-jpeg")
            m_corrupt = true;
        else if (name == "narrow-jpeg")
            m_narrow = true;
    }
}

int ScanFaults::lock_fault()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    reload();
    if (m_busy > 0) {
        --m_busy;
        // busy is used up before warmup. With busy 1 and warmup 2, the lock answers 2, then 3,
        // then 3, then 0.
        return 2;
    }
    if (m_warmup > 0) {
        --m_warmup;
        return 3;
    }
    return 0;
}

bool ScanFaults::take_oversize()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    reload();
    if (m_oversize <= 0)
        return false;
    --m_oversize;
    return true;
}

int ScanFaults::cut_percent()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    reload();
    return m_cut;
}

bool ScanFaults::corrupt_jpeg()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    reload();
    return m_corrupt;
}

bool ScanFaults::narrow_jpeg()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    reload();
    return m_narrow;
}

}  // namespace zeltrak::sim
