// Keeping the printer's answer to a USB command packet until the host reads it.
#include "CommandResponder.h"

#include "CommandReport.h"
#include "Output.h"
#include "PrinterCommands.h"

namespace zeltrak::sim {

bool CommandResponder::take(const std::string& bytes)
{
    bool silent = false;
    std::vector<uint8_t> answer =
        m_commands.handleCommand({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, &silent);
    // An empty answer without silence means the bytes were no command packet; any pending answer
    // is kept.
    if (answer.empty() && !silent)
        return false;
    report("usb " + describe_command({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, answer));
    m_answer = std::move(answer);
    m_pending = !silent;
    m_silent = silent;
    return true;
}

std::string CommandResponder::reply(size_t wanted)
{
    if (!m_pending)
        return "";
    // Consumed at once, so a second read gets "".
    m_pending = false;
    std::string out(m_answer.begin(), m_answer.end());
    // e.g. a 30-byte answer read as 64 gains 34 zero bytes; read as 8 it is cut to 8.
    out.resize(wanted, '\0');
    return out;
}

}  // namespace zeltrak::sim
