// Building list entries and switch states as the wire records.
#include "ListAnswers.h"

#include "RecordText.h"
#include "Status.h"

#include "protocol/AuthorizeRecords.h"

#include <cstring>

namespace zeltrak::sim::devicecmd {

namespace {

// This printer keeps a print job's user name in the first 33 bytes of the
// log record's 98-byte user field and the sending computer's name after it.
constexpr size_t kPrintLogHostAt = 33;

template <typename Record>
void put_record(std::vector<uint8_t>& data, const Record& record)
{
    // The data area is sized exactly to the record, then filled with its bytes.
    data.assign(sizeof record, 0);
    std::memcpy(data.data(), &record, sizeof record);
}

// The end mark lies in the name field, which is at 0 or at 15.
size_t end_mark_at(uint8_t getSubCode)
{
    // The permission (8) and whitelist (12) records hold their name at offset 0. Every other get
    // has it at 15.
    return getSubCode == 8 || getSubCode == 12 ? 0 : 15;
}

void put_end(std::vector<uint8_t>& data, uint8_t getSubCode, size_t size)
{
    data.assign(size, 0);
    // The area is all zero except the one end-mark byte.
    data[end_mark_at(getSubCode)] = zeltrak::protocol::kEndOfList;
}

size_t answer_size(uint8_t getSubCode)
{
    switch (getSubCode) {
    case 8: return sizeof(_AUTHORIZE_PERMISSION_DATA);
    case 10: return sizeof(_AUTHORIZE_SECURITYFUNCTION_DATA);
    case 12: return sizeof(_AUTHORIZE_WHITELIST_DATA);
    case 14: return sizeof(_AUTHORIZE_USERMANAGE_DATA);
    case 16: return sizeof(_AUTHORIZE_PRINTLOG_DATA);
    case 18: return sizeof(_AUTHORIZE_FUNCTIONLOG_DATA);
    case 20: return sizeof(_AUTHORIZE_LOGINLOG_DATA);
    }
    return 0;
}

// Entry `index` (from 1) of the list, or null past its end.
template <typename Entry>
const Entry* entry_at(const std::vector<Entry>& list, uint16_t index)
{
    // Index 0 lies before the list. For a two-entry list, index 3 gives null.
    return index >= 1 && index <= list.size() ? &list[index - 1u] : nullptr;
}

const Account* account_at(const SecurityState& state, uint8_t role, uint16_t index)
{
    // Only accounts of the role are counted. With role 1, index 2 is the second security
    // administrator in account order, skipping any auditors in between.
    uint16_t n = 0;
    for (const Account& a : state.accounts) {
        if (a.role == role && ++n == index)
            return &a;
    }
    return nullptr;
}

}  // namespace

uint8_t answer_read(const SecurityState& state, const ReadRequest& request, uint8_t getSubCode,
                    std::vector<uint8_t>& data)
{
    const size_t size = answer_size(getSubCode);
    // The get must follow its own read request: request 11 pairs with get 12. Without an accepted
    // request, or on a mismatch, the answer is the end mark. The switch get (10) is the exception:
    // it has no end mark and gets zeros.
    if (!request.accepted || request.subCode + 1 != getSubCode) {
        if (getSubCode == 10)
            data.assign(size, 0);
        else
            put_end(data, getSubCode, size);
        return kNoListRequest;
    }
    switch (getSubCode) {
    case 8: {
        // The role field asks for security administrators with 0 or 1, for auditors with 2.
        const Account* a = account_at(state, request.selector == 2 ? 2 : 1, request.index);
        // An index past the last account of the role falls through to the end mark below.
        if (!a)
            break;
        _AUTHORIZE_PERMISSION_DATA r {};
        put_field(r.UserName, a->name);
        put_field(r.Password, a->password);
        put_field(r.Time, a->created);
        put_record(data, r);
        return 0;
    }
    case 10: {
        _AUTHORIZE_SECURITYFUNCTION_DATA r {};
        r.Function = request.selector;
        // The function number counts from 1, while switches counts from 0.
        r.State = state.switches[request.selector - 1];
        put_record(data, r);
        return 0;
    }
    case 12: {
        const MachineEntry* m = entry_at(state.machines, request.index);
        if (!m)
            break;
        _AUTHORIZE_WHITELIST_DATA r {};
        put_field(r.PCID, m->pcId);
        put_field(r.Time, m->created);
        put_record(data, r);
        return 0;
    }
    case 14: {
        const UserEntry* u = entry_at(state.users, request.index);
        if (!u)
            break;
        _AUTHORIZE_USERMANAGE_DATA r {};
        put_field(r.Time, u->created);
        put_field(r.UserName, u->name);
        put_record(data, r);
        return 0;
    }
    case 16: {
        const PrintLogEntry* e = entry_at(state.printLog, request.index);
        if (!e)
            break;
        _AUTHORIZE_PRINTLOG_DATA r {};
        put_field(r.Time, e->time);
        // The user name, and the computer's name from byte 33 of the field.
        put_text(r.UserName, kPrintLogHostAt, e->user);
        put_text(r.UserName + kPrintLogHostAt, sizeof r.UserName - kPrintLogHostAt, e->host);
        put_field(r.DocName, e->document);
        r.PaperSize = e->paper;
        r.JobType = e->kind;
        r.Port = e->port;
        r.Result = e->result;
        r.Pages = e->pages;
        put_record(data, r);
        return 0;
    }
    case 18: {
        const FunctionLogEntry* e = entry_at(state.functionLog, request.index);
        if (!e)
            break;
        _AUTHORIZE_FUNCTIONLOG_DATA r {};
        put_field(r.Time, e->time);
        put_field(r.UserName, e->user);
        r.Function = e->function;
        r.State = e->state;
        r.Permission = e->role;
        put_record(data, r);
        return 0;
    }
    case 20: {
        const LoginLogEntry* e = entry_at(state.loginLog, request.index);
        if (!e)
            break;
        _AUTHORIZE_LOGINLOG_DATA r {};
        put_field(r.Time, e->time);
        put_field(r.UserName, e->user);
        r.Permission = e->role;
        put_record(data, r);
        return 0;
    }
    }
    // Reached for an index past the end. The host gets the end mark with kAccepted, unlike the
    // kNoListRequest answer above.
    put_end(data, getSubCode, size);
    return kAccepted;
}

bool is_end_answer(uint8_t getSubCode, std::span<const uint8_t> data)
{
    // Only gets 8, 12, 14, 16, 18 and 20 are lists; 10, the switch get, never counts as an end.
    const bool list = getSubCode >= 8 && getSubCode <= 20 && getSubCode % 2 == 0 && getSubCode != 10;
    const size_t at = end_mark_at(getSubCode);
    // The data must reach the mark's offset; a shorter area is not an end.
    return list && data.size() > at && data[at] == zeltrak::protocol::kEndOfList;
}

}  // namespace zeltrak::sim::devicecmd
