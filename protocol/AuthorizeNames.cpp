// The protocol texts of the authorisation operations.
#include "protocol/AuthorizeNames.h"

#include <cstring>
#include <iterator>

namespace zeltrak::protocol {

namespace {

// Each text's position is its sub-code under command 0x0700, from 0 for "authorize_login" to 20
// for "authorize_loginlog_data", so inserting or reordering an entry shifts every later sub-code.
constexpr const char* kTexts[] = {
    "authorize_login",
    "authorize_get_login",
    "authorize_set_permission",
    "authorize_set_securityfunction",
    "authorize_set_machine_whitelist",
    "authorize_set_user_whitelist",
    "authorize_logout",
    "authorize_permission_data_get",
    "authorize_permission_data",
    "authorize_securityfunction_data_get",
    "authorize_securityfunction_data",
    "authorize_whitelist_data_get",
    "authorize_whitelist_data",
    "authorize_usermanage_data_get",
    "authorize_usermanage_data",
    "authorize_printlog_data_get",
    "authorize_printlog_data",
    "authorize_functionlog_data_get",
    "authorize_functionlog_data",
    "authorize_loginlog_data_get",
    "authorize_loginlog_data",
};

}  // namespace

const char* authorize_text(int subCode)
{
    // Rejects negatives and anything past the last entry, such as 21, with null rather than
    // reading past the array.
    if (subCode < 0 || subCode >= static_cast<int>(std::size(kTexts)))
        return nullptr;
    return kTexts[subCode];
}

int authorize_sub_code_of(const char* text)
{
    if (!text)
        return -1;
    // Linear search with an exact, case-sensitive comparison; the index of the matching text is
    // the sub-code.
    for (int i = 0; i < static_cast<int>(std::size(kTexts)); ++i) {
        if (std::strcmp(kTexts[i], text) == 0)
            return i;
    }
    return -1;
}

}  // namespace zeltrak::protocol
