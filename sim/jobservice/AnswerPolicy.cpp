// Deciding the job service's answers from the chosen policy.
#include "AnswerPolicy.h"

namespace zeltrak::jobservice_sim {

namespace {

bool starts_with(const std::string& text, const char* prefix, std::string& rest)
{
    const std::string p(prefix);
    // When text is shorter than the prefix, compare sees only the shorter part and gives nonzero,
    // so this returns false. rest is set only on a match.
    if (text.compare(0, p.size(), p) != 0)
        return false;
    rest = text.substr(p.size());
    return true;
}

}  // namespace

std::string AnswerPolicy::decision() const
{
    switch (m_options.decision) {
    case Decision::Print:
        return "ok";
    case Decision::Refuse:
        return "fail";
    case Decision::Cancel:
        return "cancel";
    case Decision::Timeout:
        return "timeout";
    case Decision::Unknown:
        // Decision::Unknown leaves the switch and falls through to "undecided".
        break;
    }
    return "undecided";
}

bool AnswerPolicy::answer(const std::string& request, std::string& reply)
{
    std::string job;
    if (starts_with(request, "start://", job)) {
        // A new start for a job resets its count, so the job gets its "checking" answers again.
        m_checks[job] = 0;
        if (m_options.refuseStart)
            reply = "startrefused";
        else if (m_options.giveWait)
            reply = "startok:" + std::to_string(m_options.waitSeconds);
        else
            reply = "startok";
        return true;
    }
    if (starts_with(request, "check://", job)) {
        // operator[] creates a zero count for a job that was never started.
        int& seen = m_checks[job];
        ++seen;
        // For example, with checking 2 the first two checks get "checking" and the third gets the
        // decision. With -1 the decision never comes.
        reply = (m_options.checking < 0 || seen <= m_options.checking) ? "checking" : decision();
        return true;
    }
    if (starts_with(request, "result://", job)) {
        reply = "resultok";
        return true;
    }
    // Anything else, device-ID reports included, gets no reply.
    return false;
}

}  // namespace zeltrak::jobservice_sim
