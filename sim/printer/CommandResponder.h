// The simulated printer's answer to a command packet that arrives over USB.
#pragma once

#include <cstddef>
#include <string>

namespace zeltrak::sim {

// The printer accepts every command: the reply repeats the request's header
// (magic, command, and for commands above 1 marker, version and sub-code)
// with status 0 in the sub-code byte, followed by a zero data area up to the
// length the host reads. One reply is pending at a time; a new command
// replaces it, and reading it consumes it.
class CommandResponder {
public:
    // Takes bytes the host sent. True when they were a command packet (they
    // begin with the magic 4D 3C 2B 1A) and a reply is now pending.
    bool take(const std::string& bytes);

    // The pending reply for a read of wanted bytes, or "" when nothing is
    // pending.
    std::string reply(size_t wanted);

    bool pending() const { return m_pending; }

private:
    std::string m_header;
    bool m_pending = false;
};

}  // namespace zeltrak::sim
