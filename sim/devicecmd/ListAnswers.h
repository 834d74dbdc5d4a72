// The answers to the read requests of the authorisation commands: list entries page by page, switch states.
#pragma once

#include "SecurityState.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zeltrak::sim::devicecmd {

// The last read request the printer accepted (sub-codes 7, 9, 11, 13, 15,
// 17, 19). The printer holds one for all hosts: the host sends the request
// and the get that reads its answer as two commands, often over two
// connections.
struct ReadRequest {
    bool accepted = false;
    uint8_t subCode = 0;
    uint8_t selector = 0;  // accounts: the role field; switches: the function
    uint16_t index = 0;    // lists: the entry, counting from 1
};

// Fills data (the get's data area) for get sub-code getSubCode: the entry
// asked for, or the end mark after the last one. kNoListRequest and an
// end-marked answer when no accepted request belongs to this get.
uint8_t answer_read(const SecurityState& state, const ReadRequest& request, uint8_t getSubCode,
                    std::vector<uint8_t>& data);

// True when data, the answer of list get getSubCode (8, 12, 14, 16, 18,
// 20), is the end mark of its list.
bool is_end_answer(uint8_t getSubCode, std::span<const uint8_t> data);

}  // namespace zeltrak::sim::devicecmd
