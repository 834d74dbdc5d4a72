// CommandStream: command packets cut out of a byte stream (the raw port) and answered one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zeltrak::sim::devicecmd {

class PrinterCommands;

// A host keeps its connection open for several commands and writes each
// request whole; TCP may still hand the bytes over in any pieces. feed()
// takes them as they come and returns the answers of the requests they
// complete.
class CommandStream {
public:
    // Told of every request taken, with its answer (for the printer's
    // report); the answer is empty when the printer keeps silent.
    using Observer = std::function<void(std::span<const uint8_t> request, std::span<const uint8_t> answer)>;

    explicit CommandStream(PrinterCommands& printer, Observer observer = {})
        : m_printer(printer), m_observer(std::move(observer))
    {
    }

    // The answers, in order, of every request the bytes complete.
    std::vector<uint8_t> feed(std::span<const uint8_t> bytes);

    // Forgets a half-received request: the next byte begins a new one.
    void reset()
    {
        m_buffer.clear();
        m_broken = false;
    }

    // Bytes of a request still incomplete.
    size_t pending() const { return m_buffer.size(); }
    // True once bytes came where a request should begin but without the
    // magic; the rest of the connection is ignored (close it).
    bool broken() const { return m_broken; }

private:
    PrinterCommands& m_printer;
    Observer m_observer;
    std::vector<uint8_t> m_buffer;
    bool m_broken = false;
};

}  // namespace zeltrak::sim::devicecmd
