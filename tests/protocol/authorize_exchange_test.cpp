// The login handshake and the paged list query over a scripted sender.
#include "protocol/AuthorizeExchanges.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zeltrak::protocol;

namespace {

// One command as the sender received it: its sub-code and a copy of the record's bytes, taken
// before any answer is written back into that record.
struct Sent {
    int subCode;
    std::string record;
};

// Records every command; answers get operations from a queue of data areas
// and returns the next scripted result (0 when none is left).
struct ScriptedSender {
    std::vector<Sent> sent;
    std::vector<std::string> answers;
    std::vector<int> results;

    // The lambda captures this, so the ScriptedSender must outlive every call of the returned
    // sender. Each call takes one scripted result whether or not it is a get, but it consumes an
    // answer only when that result is 0 and the sub-code counts as a get.
    AuthorizeSend sender()
    {
        return [this](int subCode, void* record, int size) {
            sent.push_back({subCode, std::string(static_cast<char*>(record), static_cast<size_t>(size))});
            int result = 0;
            if (!results.empty()) {
                result = results.front();
                results.erase(results.begin());
            }
            // Sub-code 1 and the even sub-codes from 8 up (8, 10 and 14 in these tests) are the
            // answer reads. The odd ones, 0, 7, 9 and 13, are the requests sent before them.
            const bool get = subCode == 1 || (subCode >= 8 && subCode % 2 == 0);
            if (result == 0 && get && !answers.empty()) {
                // At most size bytes are copied. A longer scripted answer is cut, and a shorter
                // one leaves the tail of the caller's record as it was.
                std::memcpy(record, answers.front().data(), std::min<size_t>(answers.front().size(), size));
                answers.erase(answers.begin());
            }
            return result;
        };
    }
};

// A list entry with only the name set; strcpy needs the name and its terminator to fit UserName.
std::string account(const char* name)
{
    _AUTHORIZE_PERMISSION_DATA entry {};
    std::strcpy(entry.UserName, name);
    return std::string(reinterpret_cast<char*>(&entry), sizeof entry);
}

// The account list's end mark: 0xFF in the first byte and zeros elsewhere.
std::string end_of_accounts()
{
    std::string entry(sizeof(_AUTHORIZE_PERMISSION_DATA), '\0');
    entry[0] = '\xFF';
    return entry;
}

TEST(LoginHandshake, SendsTheAttemptThenAsksForTheLogin)
{
    ScriptedSender printer;
    _AUTHORIZE_GET_LOGIN granted {};
    std::strcpy(granted.OperationID, "opid");
    granted.CheckCode = 77;
    granted.Permission = 1;
    printer.answers.push_back(std::string(reinterpret_cast<char*>(&granted), sizeof granted));

    _AUTHORIZE_GET_LOGIN answer {};
    ASSERT_EQ(login_handshake(printer.sender(), "sec1", "secret1", "20240102030405", &answer), 0);
    ASSERT_EQ(printer.sent.size(), 2u);
    EXPECT_EQ(printer.sent[0].subCode, 0);
    // The attempt record is 65 bytes: the name at 0, the password at 33 and the time at 50, each
    // with its terminator.
    EXPECT_EQ(printer.sent[0].record.size(), 65u);
    EXPECT_EQ(printer.sent[0].record.substr(0, 5), std::string("sec1\0", 5));
    EXPECT_EQ(printer.sent[0].record.substr(33, 8), std::string("secret1\0", 8));
    EXPECT_EQ(printer.sent[0].record.substr(50, 15), std::string("20240102030405\0", 15));
    EXPECT_EQ(printer.sent[1].subCode, 1);
    // The get-login record is 56 bytes. 4 + 29 zeros puts the password at offset 33 again, then 7
    // + 16 zeros fill the rest; no time is sent here.
    EXPECT_EQ(printer.sent[1].record, std::string("sec1", 4) + std::string(29, '\0') + "secret1" + std::string(16, '\0'));
    EXPECT_STREQ(answer.OperationID, "opid");
    EXPECT_EQ(uint32_t {answer.CheckCode}, 77u);
}

TEST(LoginHandshake, FailuresAndRefusals)
{
    ScriptedSender refusedAttempt;
    // A failed attempt stops the handshake after its first command and returns the sender's -1, so
    // the null answer is never written.
    refusedAttempt.results = {-1};
    EXPECT_EQ(login_handshake(refusedAttempt.sender(), "a", "b", "", nullptr), -1);
    EXPECT_EQ(refusedAttempt.sent.size(), 1u);

    ScriptedSender refusedLogin;
    _AUTHORIZE_GET_LOGIN refused {};
    refused.Result = 3;
    refusedLogin.answers.push_back(std::string(reinterpret_cast<char*>(&refused), sizeof refused));
    _AUTHORIZE_GET_LOGIN answer {};
    answer.CheckCode = 9;
    // The Result byte of the refused answer becomes the return value, and the caller's answer
    // keeps its CheckCode of 9, so a refusal is not copied out.
    EXPECT_EQ(login_handshake(refusedLogin.sender(), "a", "b", "", &answer), 3);
    EXPECT_EQ(uint32_t {answer.CheckCode}, 9u);
}

TEST(LoginHandshake, AThirtyTwoCharacterNameFillsTheFieldUpToItsTerminator)
{
    ScriptedSender printer;
    const std::string name(32, 'n');
    // A 40-character name is cut to 32 plus a terminator, so byte 33 starts the password. The
    // 23-character password is cut to 16, and its terminator lands at byte 49.
    login_handshake(printer.sender(), (name + "overflow").c_str(), "password-longer-than-16", "", nullptr);
    EXPECT_EQ(printer.sent[0].record.substr(0, 34), name + std::string(1, '\0') + "p");
    EXPECT_EQ(printer.sent[0].record.substr(33, 17), std::string("password-longer-") + std::string(1, '\0'));
}

TEST(PagedListQuery, AsksFromIndexOneUntilTheEndMark)
{
    ScriptedSender printer;
    printer.answers = {account("sec1"), account("sec2"), end_of_accounts()};
    std::vector<std::string> names;
    // Each index costs two commands: a request (7) and an answer read (8). Here three rounds give
    // two entries and the end mark; the end mark is neither counted nor passed to the callback.
    const int count = paged_list_query(printer.sender(), AuthorizeList::Accounts, "Admin", 0, 0x0A0B0C0D,
                                       [&](const uint8_t* entry, int size) {
                                           EXPECT_EQ(size, 66);
                                           names.emplace_back(reinterpret_cast<const char*>(entry));
                                       });
    EXPECT_EQ(count, 2);
    EXPECT_EQ(names, std::vector<std::string>({"sec1", "sec2"}));
    ASSERT_EQ(printer.sent.size(), 6u);
    for (size_t i = 0; i < 3; ++i) {
        const std::string& request = printer.sent[2 * i].record;
        EXPECT_EQ(printer.sent[2 * i].subCode, 7);
        EXPECT_EQ(printer.sent[2 * i + 1].subCode, 8);
        ASSERT_EQ(request.size(), 40u);
        EXPECT_EQ(request.substr(0, 6), std::string("Admin\0", 6));
        EXPECT_EQ(request[33], 0);
        // The index sits in byte 34 and starts from 1, with byte 35 zero for these small values.
        // The last argument is written low byte first, so 0x0A0B0C0D becomes 0D 0C 0B 0A at offset
        // 36.
        EXPECT_EQ(request[34], static_cast<char>(i + 1));
        EXPECT_EQ(request[35], 0);
        EXPECT_EQ(request.substr(36, 4), "\x0D\x0C\x0B\x0A");
    }
}

TEST(PagedListQuery, AFailureKeepsWhatWasReadAndAnEmptyListGivesNothing)
{
    ScriptedSender failing;
    failing.answers = {account("one")};
    // Results in call order: request 1, answer 1 (which delivers "one"), request 2, then answer 2
    // fails. The query returns -1, but the entry already delivered stays delivered.
    failing.results = {0, 0, 0, -1};
    int seen = 0;
    EXPECT_EQ(paged_list_query(failing.sender(), AuthorizeList::Accounts, "x", 1, 1,
                               [&](const uint8_t*, int) { ++seen; }),
              -1);
    EXPECT_EQ(seen, 1);

    ScriptedSender empty;
    // An end mark at index 1 gives a count of 0 and no callback.
    empty.answers = {end_of_accounts()};
    EXPECT_EQ(paged_list_query(empty.sender(), AuthorizeList::Accounts, "x", 1, 1,
                               [&](const uint8_t*, int) { ADD_FAILURE(); }),
              0);
}

// Where each list keeps its end mark.
TEST(PagedListQuery, EndMarks)
{
    // 248 bytes is the largest entry size checked below, so the same buffer serves every list.
    std::vector<uint8_t> entry(248, 'a');
    for (AuthorizeList list : {AuthorizeList::Accounts, AuthorizeList::Machines}) {
        entry[0] = 0xFF;
        EXPECT_TRUE(is_end_of_list(list, entry.data()));
        entry[0] = 'a';
        EXPECT_FALSE(is_end_of_list(list, entry.data()));
    }
    // These lists keep the end mark at byte 15; only the print log also takes a 0 there as the
    // end.
    for (AuthorizeList list : {AuthorizeList::Users, AuthorizeList::LoginLog, AuthorizeList::FunctionLog,
                               AuthorizeList::PrintLog}) {
        entry[15] = 0xFF;
        EXPECT_TRUE(is_end_of_list(list, entry.data()));
        entry[15] = 0;
        EXPECT_EQ(is_end_of_list(list, entry.data()), list == AuthorizeList::PrintLog);
        entry[15] = 'a';
    }
    EXPECT_EQ(list_entry_size(AuthorizeList::Machines), 80);
    EXPECT_EQ(list_entry_size(AuthorizeList::Users), 48);
    EXPECT_EQ(list_entry_size(AuthorizeList::PrintLog), 248);
    EXPECT_EQ(list_entry_size(AuthorizeList::FunctionLog), 51);
    EXPECT_EQ(list_entry_size(AuthorizeList::LoginLog), 49);
}

TEST(SecurityFunctionState, AsksForTheFunctionAndReadsTheSecondByte)
{
    ScriptedSender printer;
    // Only the second byte of the answer is the state, so state becomes 1.
    printer.answers = {std::string("\x02\x01", 2)};
    uint8_t state = 9;
    EXPECT_EQ(security_function_state(printer.sender(), kUserWhitelist, "sec1", 1, 0x01020304, &state), 0);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(printer.sent.size(), 2u);
    EXPECT_EQ(printer.sent[0].subCode, 9);
    // The 33-byte name field, two single bytes, then 0x01020304 low byte first. The answer is then
    // read with sub-code 10.
    EXPECT_EQ(printer.sent[0].record, std::string("sec1") + std::string(29, '\0') + "\x01\x02\x04\x03\x02\x01");
    EXPECT_EQ(printer.sent[1].subCode, 10);
}

}  // namespace
