// Cutting requests out of the raw port's byte stream.
#include "CommandStream.h"

#include "PrinterCommands.h"

namespace zeltrak::sim::devicecmd {

std::vector<uint8_t> CommandStream::feed(std::span<const uint8_t> bytes)
{
    std::vector<uint8_t> answers;
    // Once the stream is broken, every later byte is dropped until reset().
    if (m_broken)
        return answers;
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    while (!m_buffer.empty()) {
        const size_t size = PrinterCommands::request_size(m_buffer);
        // 0 means the header is incomplete; a size beyond the buffer means the body is still
        // coming. Both wait for more bytes.
        if (size == 0 || size > m_buffer.size())
            break;
        bool silent = false;
        const std::vector<uint8_t> reply = m_printer.handleCommand({m_buffer.data(), size}, &silent);
        // An empty reply that is not a deliberate silence breaks the stream and drops the buffer.
        // A silent request yields an empty reply too, but it is consumed and observed.
        if (reply.empty() && !silent) {
            m_broken = true;
            m_buffer.clear();
            break;
        }
        if (m_observer)
            m_observer({m_buffer.data(), size}, reply);
        answers.insert(answers.end(), reply.begin(), reply.end());
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<long>(size));
    }
    return answers;
}

}  // namespace zeltrak::sim::devicecmd
