// The simulated printer's answer to a command packet that arrives over USB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zeltrak::sim {

namespace devicecmd {
class PrinterCommands;
}

// The printer's command side answers the packet; the answer waits until the
// host reads it, cut or zero-filled to the length the host reads. One answer
// is pending at a time; a new command replaces it, and reading it consumes
// it. A command the printer keeps silent on (the faults file) leaves the
// responder silent until the next command: every read then runs into its
// time-out.
class CommandResponder {
public:
    explicit CommandResponder(devicecmd::PrinterCommands& commands) : m_commands(commands) {}

    // Takes bytes the host sent. True when they were a command packet (they
    // begin with the magic 4D 3C 2B 1A) and an answer is now pending.
    bool take(const std::string& bytes);

    // The pending answer for a read of wanted bytes, or "" when nothing is
    // pending.
    std::string reply(size_t wanted);

    bool pending() const { return m_pending; }
    bool silent() const { return m_silent; }

private:
    devicecmd::PrinterCommands& m_commands;
    std::vector<uint8_t> m_answer;
    bool m_pending = false;
    bool m_silent = false;
};

}  // namespace zeltrak::sim
