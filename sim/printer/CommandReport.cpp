// Wording a command packet and its answer for the printer's report.
#include "CommandReport.h"

#include <cstdio>

namespace zeltrak::sim {

std::string describe_command(std::span<const uint8_t> request, std::span<const uint8_t> answer)
{
    const unsigned command = request[4] | (request[5] << 8);
    char head[64];
    if (command > 1)
        std::snprintf(head, sizeof head, "command 0x%04x sub-code %u", command, static_cast<unsigned>(request[10]));
    else
        std::snprintf(head, sizeof head, "command 0x%04x", command);
    const std::string line = std::string(head) + ": " + std::to_string(request.size()) + " bytes, ";
    // The faults file may have the printer keep silent.
    if (answer.empty())
        return line + "no answer";
    return line + "status " + std::to_string(answer.size() > 10 ? answer[10] : 0);
}

}  // namespace zeltrak::sim
