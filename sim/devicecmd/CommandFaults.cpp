// Reading the faults file and applying its faults to single requests.
#include "CommandFaults.h"

#include "protocol/AuthorizeNames.h"
#include "protocol/CommandTable.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zeltrak::sim::devicecmd {

namespace {

constexpr uint16_t kAuthorize = 0x0700;

// The command and wire sub-code of an operation's text or table name.
bool find_operation(const std::string& name, uint16_t& command, uint8_t& subCode)
{
    // Authorisation operations are looked up first by their protocol text. A negative result means
    // the name is not one of them, so the command table is tried next.
    const int authorize = zeltrak::protocol::authorize_sub_code_of(name.c_str());
    if (authorize >= 0) {
        command = kAuthorize;
        subCode = static_cast<uint8_t>(authorize);
        return true;
    }
    // A null spec means the name is unknown, which makes the whole fault line "not understood".
    const zeltrak::protocol::CommandSpec* spec = zeltrak::protocol::find_command_by_name(name.c_str());
    if (!spec)
        return false;
    command = spec->command;
    subCode = spec->wireSubCode;
    return true;
}

// A count of 0 up to a million; "*" is 0 where star is allowed.
bool parse_count(const std::string& text, bool star, unsigned& count)
{
    // Only refuse passes star as true. For stop-list, "*" fails the number check below.
    if (star && text == "*") {
        count = 0;
        return true;
    }
    char* end = nullptr;
    // errno is cleared so that a leftover ERANGE from an earlier call is not read as an overflow
    // of this one.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Rejects empty text, overflow, trailing characters ("3x") and values outside 0..1000000. For
    // example, "-1" fails on value < 0.
    if (text.empty() || errno != 0 || *end != '\0' || value < 0 || value > 1000000)
        return false;
    count = static_cast<unsigned>(value);
    return true;
}

}  // namespace

void CommandFaults::reload()
{
    // With no file name, the rules stay as they are and nothing is read.
    if (m_file.empty())
        return;
    std::string text;
    std::ifstream in(m_file, std::ios::binary);
    // A missing file reads as empty text. Deleting the file therefore clears every fault on the
    // next request.
    if (in)
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Unchanged content keeps both the rules and the counts. Only a change of content restarts the
    // counting.
    if (text == m_text)
        return;
    m_text = std::move(text);
    m_requests.clear();
    parse(m_text);
}

void CommandFaults::parse(const std::string& text)
{
    m_rules.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Everything from the first '#' is dropped. A blank or comment-only line yields no words
        // and is skipped without a report.
        const std::string content = line.substr(0, line.find('#'));
        std::istringstream words(content);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        Rule rule {Kind::Refuse, 0, 0, 0};
        // Each kind checks its own word count: refuse and stop-list need three words,
        // third-attempt and no-end need two. An unknown kind word or a wrong count is reported.
        bool good = w.size() >= 2 && find_operation(w[1], rule.command, rule.subCode);
        if (good && w[0] == "refuse" && w.size() == 3)
            good = parse_count(w[2], true, rule.count);
        else if (good && w[0] == "stop-list" && w.size() == 3) {
            rule.kind = Kind::StopList;
            good = parse_count(w[2], false, rule.count);
        } else if (good && w[0] == "third-attempt" && w.size() == 2)
            rule.kind = Kind::ThirdAttempt;
        else if (good && w[0] == "no-end" && w.size() == 2)
            rule.kind = Kind::NoEnd;
        else
            good = false;
        if (good)
            m_rules.push_back(rule);
        else
            std::fprintf(stderr, "zeltrak-printersim: %s:%d: fault not understood, ignored: %s\n", m_file.c_str(),
                         number, line.c_str());
    }
}

CommandFaults::Verdict CommandFaults::before(uint16_t command, uint8_t subCode)
{
    reload();
    // With no rules, nothing is counted, so counts start only once faults exist.
    if (m_rules.empty())
        return Verdict::Answer;
    // Every request of the pair is counted, whether or not a rule applies to it. n is this
    // request's number from 1.
    const unsigned n = ++m_requests[{command, subCode}];
    Verdict verdict = Verdict::Answer;
    // Silent rules return at once. A refuse is only remembered until all rules are seen, so
    // silence wins over a refusal of the same request.
    for (const Rule& rule : m_rules) {
        if (rule.command != command || rule.subCode != subCode)
            continue;
        switch (rule.kind) {
        case Kind::ThirdAttempt:
            // Requests 1 and 2 get no answer; from request 3 on, the loop goes on to the other
            // rules.
            if (n <= 2)
                return Verdict::Silent;
            break;
        case Kind::StopList:
            // With K = 2, requests 1 and 2 are answered and request 3 onwards is silent. K = 0
            // silences every request.
            if (n > rule.count)
                return Verdict::Silent;
            break;
        case Kind::Refuse:
            // "refuse X 0" refuses every request of X. "refuse X 2" refuses only the second one.
            if (rule.count == 0 || rule.count == n)
                verdict = Verdict::Refuse;
            break;
        // no-end changes nothing here; it acts after the answer, through keep_back.
        case Kind::NoEnd:
            break;
        }
    }
    return verdict;
}

bool CommandFaults::keep_back(uint16_t command, uint8_t subCode, bool endMark) const
{
    // Only the end-mark answer is held back, so the list's entries still go out. The rules used
    // are those the last before() loaded.
    if (!endMark)
        return false;
    for (const Rule& rule : m_rules) {
        if (rule.kind == Kind::NoEnd && rule.command == command && rule.subCode == subCode)
            return true;
    }
    return false;
}

}  // namespace zeltrak::sim::devicecmd
