// The protocol texts of the authorisation operations ("authorize_login", ...), by sub-code.
#pragma once

namespace zeltrak::protocol {

// The text under which the operation of command 0x0700 with this sub-code
// and its record are known ("authorize_login" for 0, "authorize_get_login"
// for 1, ... "authorize_loginlog_data" for 20), or null.
const char* authorize_text(int subCode);

// The sub-code of the operation with that text, or -1.
int authorize_sub_code_of(const char* text);

}  // namespace zeltrak::protocol
