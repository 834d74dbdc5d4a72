// The exchanges built from several authorisation commands: the login handshake, the paged list query, the switch query.
#pragma once

#include "common/Export.h"
#include "protocol/AuthorizeRecords.h"

#include <cstdint>
#include <functional>

class LShell;

namespace zeltrak::protocol {

// Sends one authorisation operation (command 0x0700) with its record and
// returns the protocol result. The tool opens and closes the printer around
// every single command, so the exchanges below take the sending as a
// function rather than an open LShell.
using AuthorizeSend = std::function<int(int subCode, void* record, int recordSize)>;

// Sends through an LShell that the caller keeps open for the whole exchange.
ZELTRAK_EXPORT AuthorizeSend send_through(LShell& shell);

// The login: setLogin with user, password and time text, then getLogin with
// user and password. 0: accepted, answer filled. -1: a command failed (the
// printer refused setLogin or could not be reached). Positive: the answer's
// refusal byte. User and password are cut to 32 and 16 bytes.
ZELTRAK_EXPORT int login_handshake(const AuthorizeSend& send, const char* user, const char* password,
                                   const char* timeText, _AUTHORIZE_GET_LOGIN* answer);

// The lists a paged query can read, by the sub-code of their request.
enum class AuthorizeList : int {
    Accounts = 7,
    Machines = 11,
    Users = 13,
    PrintLog = 15,
    FunctionLog = 17,
    LoginLog = 19,
};

// Size of one answer of the list.
ZELTRAK_EXPORT int list_entry_size(AuthorizeList list);
// True when the answer ends the list: its name field begins with 0xFF (the
// print log also ends on 0x00).
ZELTRAK_EXPORT bool is_end_of_list(AuthorizeList list, const uint8_t* entry);

// Reads a list entry by entry: index 1, 2, ... each with the request and then
// the answer, until the end mark. onEntry gets every entry before the end
// mark. Returns the number of entries when the end mark came, -1 when a
// command failed on the way (the entries handed over so far stay handed
// over) or when no end mark came before the index ran out.
ZELTRAK_EXPORT int paged_list_query(const AuthorizeSend& send, AuthorizeList list, const char* userName,
                                    uint8_t role, uint32_t checkCode,
                                    const std::function<void(const uint8_t* entry, int size)>& onEntry);

// The state of one security function (1 on, 0 off) into *state; 0, or -1
// when a command failed.
ZELTRAK_EXPORT int security_function_state(const AuthorizeSend& send, SecurityFunction function,
                                           const char* userName, uint8_t role, uint32_t checkCode,
                                           uint8_t* state);

}  // namespace zeltrak::protocol
