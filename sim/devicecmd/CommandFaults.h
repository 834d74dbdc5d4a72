// CommandFaults: faults of single commands (refusals, silence, lists cut short) switched on through a file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zeltrak::sim::devicecmd {

// A test makes the printer misbehave on chosen commands by writing a faults
// file while the printer runs. The file is read again before every command
// whenever its content changed; a change restarts every count. A missing or
// empty file means no faults. One fault a line, "#" begins a comment:
//
//   refuse NAME N        the Nth request of NAME (from 1) is refused and
//                        changes nothing; N 0 or * refuses every request
//   third-attempt NAME   the first two requests of NAME get no answer, the
//                        third and later are answered
//   stop-list NAME K     NAME answers K requests, then no more
//   no-end NAME          NAME never answers with the end mark of its list
//
// NAME is the operation's protocol text ("authorize_login",
// "authorize_whitelist_data", ...) or its name in the command table
// ("ipv4_get", "savetime_get", ...). A request that gets no answer is not
// carried out. Lines not understood are reported on standard error and
// ignored. Not thread-safe: the printer's command lock covers it.
class CommandFaults {
public:
    explicit CommandFaults(std::string file = "") : m_file(std::move(file)) {}

    enum class Verdict { Answer, Refuse, Silent };

    // Before a request of (command, wire sub-code) is carried out: re-reads
    // the file if it changed, counts the request and tells what the printer
    // does with it.
    Verdict before(uint16_t command, uint8_t subCode);

    // After the request was answered: true when this answer, an end mark
    // (endMark) or not, is to be kept back.
    bool keep_back(uint16_t command, uint8_t subCode, bool endMark) const;

private:
    enum class Kind { Refuse, ThirdAttempt, StopList, NoEnd };
    struct Rule {
        Kind kind;
        uint16_t command;
        uint8_t subCode;
        unsigned count;  // refuse: N (0 every one); stop-list: K
    };
    using Key = std::pair<uint16_t, uint8_t>;

    void reload();
    void parse(const std::string& text);

    std::string m_file;
    std::string m_text;
    std::vector<Rule> m_rules;
    std::map<Key, unsigned> m_requests;  // requests of each command since the last change
};

}  // namespace zeltrak::sim::devicecmd
