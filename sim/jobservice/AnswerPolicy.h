// The job service's answers to start, check, result and device-ID requests.
#pragma once

#include "Options.h"

#include <map>
#include <string>

namespace zeltrak::jobservice_sim {

class AnswerPolicy {
public:
    explicit AnswerPolicy(const JobServiceOptions& options) : m_options(options) {}

    // The answer to one request; false when it gets none (device-ID reports
    // and requests the service does not know).
    bool answer(const std::string& request, std::string& reply);

private:
    std::string decision() const;

    const JobServiceOptions& m_options;
    std::map<std::string, int> m_checks;  // check requests seen per "printer?jobid=n"
};

}  // namespace zeltrak::jobservice_sim
