// The simulated printer's security model through the tool's LShell: logins, accounts, whitelists, switches, logs.
#include "SimulatedPrinter.h"

#include "JobBytes.h"

#include "PrintJobLog.h"
#include "Status.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>

using namespace protocoltest;
using namespace zeltrak::protocol;
namespace dc = zeltrak::sim::devicecmd;

namespace {

using Names = std::vector<std::string>;

// Role bytes for a security administrator and an auditor. The super administrator's login reports
// role 0, and adding an account with role 0 is refused.
constexpr uint8_t kSec = 1;
constexpr uint8_t kAud = 2;

// Two gray pages from one pattern, so the print log counts 2 pages for this job.
testsupport::Bytes gray_job()
{
    const testsupport::Plane k = testsupport::pattern(64, 16, 1, 40);
    testsupport::Bytes body = testsupport::gray_page(k);
    testsupport::append(body, testsupport::gray_page(k));
    return testsupport::job(false, false, body);
}

// Logins

TEST_F(SimulatedPrinter, TheFactoryAdministratorLogsInAndWrongCredentialsAreRefused)
{
    Login super;
    ASSERT_EQ(client->login("Admin", kFactoryPassword, &super), 0);
    // A fresh login has role 0, a 32-character operator ID and a nonzero check code.
    EXPECT_EQ(super.role, 0);
    EXPECT_EQ(super.operatorId.size(), 32u);
    EXPECT_NE(super.checkCode, 0u);

    // Each refused login differs from the good one in one thing: the last password character, the
    // case of the name, or an unknown name.
    EXPECT_EQ(client->login("Admin", "72950318640257k?"), -1);
    EXPECT_EQ(client->login("admin", kFactoryPassword), -1);
    EXPECT_EQ(client->login("nobody", "secret1"), -1);

    // The answer to a refused login carries its refusal and no login.
    _AUTHORIZE_GET_LOGIN request {};
    // Sends getLogin alone, with no attempt command before it, over the raw tool client.
    std::strcpy(request.OperationID, "Admin");
    std::strcpy(request.Password, "wrong-one");
    ASSERT_EQ(tool->open(&printerRecord), 0);
    // The shell returns 0 because an answer arrived; the refusal shows only in the record's
    // Result.
    EXPECT_EQ(tool->getLogin(&request), 0);
    tool->close();
    EXPECT_NE(request.Result, 0);
    EXPECT_EQ(uint32_t {request.CheckCode}, 0u);
    EXPECT_EQ(request.OperationID[0], 0);

    // Every attempt is in the login log, with the role of a known name.
    const auto log = printer->security().loginLog;
    // Four entries, one for each client login; the bare getLogin above adds none. The known name
    // "Admin" is logged with role 0 and an unknown name with 0xFF, and each entry takes the
    // printer's clock value.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].user, "Admin");
    EXPECT_EQ(log[0].role, 0);
    EXPECT_EQ(log[0].time, "20240601120000");
    EXPECT_EQ(log[2].user, "admin");
    EXPECT_EQ(log[2].role, 0xFF);
}

TEST_F(SimulatedPrinter, EveryLoginGetsAFreshOperatorIdAndCheckCode)
{
    const Login first = admin();
    const Login second = admin();
    EXPECT_NE(first.operatorId, second.operatorId);
    EXPECT_NE(first.checkCode, second.checkCode);
    // The newer login replaces the older one of the same account.
    EXPECT_EQ(client->addAccount(first, "sec1", "secret1", kSec), -1);
    EXPECT_EQ(client->addAccount(second, "sec1", "secret1", kSec), 0);
}

TEST_F(SimulatedPrinter, ChangingCommandsNeedTheOperatorIdAndCheckCodeOfACurrentLogin)
{
    const Login sec = security_admin();
    Login wrongCode = sec;
    // Flipping the lowest bit changes the check code; the first ID character is set to a letter it
    // cannot already be.
    wrongCode.checkCode ^= 1;
    Login wrongId = sec;
    wrongId.operatorId[0] = wrongId.operatorId[0] == 'a' ? 'b' : 'a';
    EXPECT_EQ(client->user(wrongCode, kAddEntry, "alice"), -1);
    EXPECT_EQ(client->user(wrongId, kAddEntry, "alice"), -1);
    EXPECT_EQ(client->user(sec, kAddEntry, "alice"), 0);

    // Logout ends the login, so a second logout and any later change are refused.
    EXPECT_EQ(client->logout(sec), 0);
    EXPECT_EQ(client->logout(sec), -1);
    EXPECT_EQ(client->user(sec, kAddEntry, "bob"), -1);

    // A reboot ends every login.
    const Login again = login("sec1", "secret1");
    ASSERT_EQ(library->open(&printerRecord), 0);
    EXPECT_EQ(library->printer_reboot(), 0);
    library->close();
    EXPECT_EQ(client->user(again, kAddEntry, "bob"), -1);
    EXPECT_EQ(client->names(again, AuthorizeList::Users), Names({"<failed>"}));
}

// Accounts

TEST_F(SimulatedPrinter, TheSuperAdministratorAddsOneSecurityAdministratorAndNoAuditor)
{
    const Login super = admin();
    // The super administrator may add one security administrator and no auditor, and may not list
    // auditors.
    EXPECT_EQ(client->addAccount(super, "sec1", "secret1", kSec), 0);
    EXPECT_EQ(client->addAccount(super, "sec2", "secret2", kSec), -1);
    EXPECT_EQ(client->addAccount(super, "aud1", "secret3", kAud), -1);
    EXPECT_EQ(client->names(super, AuthorizeList::Accounts), Names({"sec1"}));
    EXPECT_EQ(client->names(super, AuthorizeList::Accounts, kAud), Names({"<failed>"}));

    // It may set the administrator's password and delete it, and then add another.
    EXPECT_EQ(client->changePassword(super, "sec1", "newpass1"), 0);
    // The old password stops working at once. After sec1 is deleted, the single slot is free again
    // for sec2.
    EXPECT_EQ(client->login("sec1", "secret1"), -1);
    login("sec1", "newpass1");
    EXPECT_EQ(client->deleteAccount(super, "sec1", kSec), 0);
    EXPECT_EQ(client->addAccount(super, "sec2", "secret2", kSec), 0);
}

TEST_F(SimulatedPrinter, ASecurityAdministratorAddsThreeAdministratorsAndTenAuditors)
{
    const Login sec = security_admin();
    // With sec1, the security administrators reach three and a fourth is refused; auditors stop at
    // ten.
    EXPECT_EQ(client->addAccount(sec, "sec2", "secret2", kSec), 0);
    EXPECT_EQ(client->addAccount(sec, "sec3", "secret3", kSec), 0);
    EXPECT_EQ(client->addAccount(sec, "sec4", "secret4", kSec), -1);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(client->addAccount(sec, "aud" + std::to_string(i), "auditor" + std::to_string(i), kAud), 0) << i;
    EXPECT_EQ(client->addAccount(sec, "aud11", "auditor11", kAud), -1);

    EXPECT_EQ(client->names(sec, AuthorizeList::Accounts), Names({"sec1", "sec2", "sec3"}));
    EXPECT_EQ(client->names(sec, AuthorizeList::Accounts, kAud).size(), 10u);

    // Each account lists its password and creation time.
    std::vector<std::vector<uint8_t>> entries;
    ASSERT_EQ(client->list(sec, AuthorizeList::Accounts, entries), 3);
    // An account entry holds the password from offset 33 and its creation time from offset 51.
    EXPECT_STREQ(reinterpret_cast<const char*>(entries[1].data() + 33), "secret2");
    EXPECT_STREQ(reinterpret_cast<const char*>(entries[1].data() + 51), "20240601120000");
}

// label names the instance; name, password, confirm and role go into the request, and expected is
// the client's result.
struct AccountCase {
    const char* label;
    const char* name;
    const char* password;
    const char* confirm;
    uint8_t role;
    int expected;
};

void PrintTo(const AccountCase& c, std::ostream* out)
{
    *out << c.label;
}

class AccountInputs : public SimulatedPrinter, public ::testing::WithParamInterface<AccountCase> {};

TEST_P(AccountInputs, NamesAreUniqueAndPasswordsHaveSixToSixteenCharacters)
{
    const Login sec = security_admin();
    // aud1 exists first, so names can be tested for uniqueness across both roles.
    ASSERT_EQ(client->addAccount(sec, "aud1", "auditor1", kAud), 0);
    const AccountCase& c = GetParam();
    EXPECT_EQ(client->addAccount(sec, c.name, c.password, c.role, c.confirm), c.expected);
}

// Passwords of 6 and 16 characters pass and one of 5 fails. A name already used by either role,
// the super administrator's name, a blank name and role 0 are refused. A 32-character name fits
// its field.
INSTANTIATE_TEST_SUITE_P(
    Rules, AccountInputs,
    ::testing::Values(AccountCase {"six", "aud2", "123456", nullptr, kAud, 0},
                      AccountCase {"sixteen", "aud2", "1234567890123456", nullptr, kAud, 0},
                      AccountCase {"five", "aud2", "12345", nullptr, kAud, -1},
                      AccountCase {"mismatch", "aud2", "1234567", "1234568", kAud, -1},
                      AccountCase {"auditorNameAsAdministrator", "aud1", "1234567", nullptr, kSec, -1},
                      AccountCase {"administratorNameAsAuditor", "sec1", "1234567", nullptr, kAud, -1},
                      AccountCase {"superAdministratorName", "Admin", "1234567", nullptr, kSec, -1},
                      AccountCase {"blankName", "   ", "1234567", nullptr, kAud, -1},
                      AccountCase {"thirtyTwo", "abcdefghijabcdefghijabcdefghijab", "1234567", nullptr, kAud, 0},
                      AccountCase {"roleZero", "aud2", "1234567", nullptr, 0, -1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SimulatedPrinter, TextsWithoutATerminatorAreRefused)
{
    const Login sec = security_admin();
    _AUTHORIZE_SET_PERMISSION r {};
    std::strcpy(r.OperationID, sec.operatorId.c_str());
    r.Operation = kAddAccount;
    std::strcpy(r.UserName, "aud1");
    // Filling the password fields to the end leaves no terminator. The status helper sends the
    // record as it is, without the client's own checks.
    std::memset(r.Password, 'p', sizeof r.Password);
    std::memset(r.ConfirmPassword, 'p', sizeof r.ConfirmPassword);
    r.Permission = kAud;
    r.CheckCode = sec.checkCode;
    EXPECT_EQ(status(0x0700, 2, &r, sizeof r), dc::kInvalidInput);
    // The same check for a name that fills all of UserName, this time with valid passwords.
    std::memset(r.UserName, 'n', sizeof r.UserName);
    std::strcpy(r.Password, "1234567");
    std::strcpy(r.ConfirmPassword, "1234567");
    EXPECT_EQ(status(0x0700, 2, &r, sizeof r), dc::kInvalidInput);
}

TEST_F(SimulatedPrinter, ASecurityAdministratorDeletesOthersButNotItselfNorTheLast)
{
    const Login sec = security_admin();
    ASSERT_EQ(client->addAccount(sec, "sec2", "secret2", kSec), 0);
    ASSERT_EQ(client->addAccount(sec, "aud1", "auditor1", kAud), 0);

    // Builds a raw delete request so the printer's exact status can be checked.
    const auto deleting = [&](const char* name, uint8_t role) {
        _AUTHORIZE_SET_PERMISSION r {};
        std::strcpy(r.OperationID, sec.operatorId.c_str());
        r.Operation = kDeleteAccount;
        std::strcpy(r.UserName, name);
        r.Permission = role;
        r.CheckCode = sec.checkCode;
        return status(0x0700, 2, &r, sizeof r);
    };
    EXPECT_EQ(deleting("sec1", kSec), dc::kOwnAccount);
    // The role picks which list is searched, so aud1 is not found among the administrators.
    EXPECT_EQ(deleting("aud1", kSec), dc::kNotFound);  // the wrong list
    EXPECT_EQ(deleting("nobody", kAud), dc::kNotFound);
    EXPECT_EQ(deleting("aud1", kAud), dc::kAccepted);
    EXPECT_EQ(deleting("sec2", kSec), dc::kAccepted);
    // Once sec2 is gone, sec1 is both the caller's own account and the last one. The status
    // returned shows that the last-administrator rule is checked first.
    EXPECT_EQ(deleting("sec1", kSec), dc::kLastSecurityAdmin);
    EXPECT_EQ(client->names(sec, AuthorizeList::Accounts), Names({"sec1"}));
    // names gives an empty list, not "<failed>", when a list that may be read has no entries.
    EXPECT_EQ(client->names(sec, AuthorizeList::Accounts, kAud), Names());
}

TEST_F(SimulatedPrinter, ADeletedAccountLosesItsLogin)
{
    const Login sec = security_admin();
    ASSERT_EQ(client->addAccount(sec, "aud1", "auditor1", kAud), 0);
    const Login aud = login("aud1", "auditor1");
    ASSERT_EQ(client->deleteAccount(sec, "aud1", kAud), 0);
    // The deleted auditor's login can no longer read even the logs, and its password no longer
    // logs in.
    EXPECT_EQ(client->names(aud, AuthorizeList::LoginLog), Names({"<failed>"}));
    EXPECT_EQ(client->login("aud1", "auditor1"), -1);
}

TEST_F(SimulatedPrinter, WhoMayChangeWhosePassword)
{
    const Login sec = security_admin();
    ASSERT_EQ(client->addAccount(sec, "aud1", "auditor1", kAud), 0);
    ASSERT_EQ(client->addAccount(sec, "aud2", "auditor2", kAud), 0);

    // The security administrator may set an auditor's password, and the auditor's old one stops
    // working.
    EXPECT_EQ(client->changePassword(sec, "aud1", "changed1", nullptr, kAud), 0);
    EXPECT_EQ(client->login("aud1", "auditor1"), -1);
    const Login aud = login("aud1", "changed1");

    // One's own password, with the operator ID as the account.
    EXPECT_EQ(client->changePassword(aud, aud.operatorId, "changed2", nullptr, kAud), 0);
    // Naming its own operator ID as the account changed aud1's own password.
    login("aud1", "changed2");
    // Changing one's own password still keeps the six-character minimum and the confirmation
    // match.
    EXPECT_EQ(client->changePassword(sec, sec.operatorId, "short", nullptr, kSec), -1);
    EXPECT_EQ(client->changePassword(sec, sec.operatorId, "secret9", "secret8", kSec), -1);
    EXPECT_EQ(client->changePassword(sec, sec.operatorId, "secret9", nullptr, kSec), 0);
    login("sec1", "secret9");

    // An auditor changes nobody else's; the super administrator no auditor's.
    const Login aud2 = login("aud2", "auditor2");
    // An auditor cannot change another auditor's password, the super administrator cannot change
    // an auditor's, and an unknown name fails.
    EXPECT_EQ(client->changePassword(aud2, "aud1", "hijacked1", nullptr, kAud), -1);
    const Login super = admin();
    EXPECT_EQ(client->changePassword(super, "aud2", "hijacked1", nullptr, kAud), -1);
    EXPECT_EQ(client->changePassword(sec, "nobody", "whatever1", nullptr, kAud), -1);
}

// What an auditor may do

TEST_F(SimulatedPrinter, AnAuditorReadsTheLogsAndSwitchesAndChangesNothing)
{
    const Login sec = security_admin();
    ASSERT_EQ(client->addAccount(sec, "aud1", "auditor1", kAud), 0);
    // Each of these changes makes a log entry that the auditor reads below.
    ASSERT_EQ(client->machine(sec, kAddEntry, "pc1"), 0);
    ASSERT_EQ(client->setSwitch(sec, kCopyFunction, 1), 0);
    const Login aud = login("aud1", "auditor1");

    // An auditor's changing commands are refused.
    EXPECT_EQ(client->addAccount(aud, "aud2", "auditor2", kAud), -1);
    EXPECT_EQ(client->deleteAccount(aud, "sec1", kSec), -1);
    EXPECT_EQ(client->machine(aud, kAddEntry, "pc2"), -1);
    EXPECT_EQ(client->machine(aud, kDeleteEntry, "pc1"), -1);
    EXPECT_EQ(client->user(aud, kAddEntry, "alice"), -1);
    EXPECT_EQ(client->setSwitch(aud, kCopyFunction, 0), -1);

    uint8_t state = 9;
    EXPECT_EQ(client->switchState(aud, kCopyFunction, &state), 0);
    EXPECT_EQ(state, 1);
    // Logins in order: the super administrator who added sec1, then sec1, then aud1. The one
    // function-log entry is sec1's switch change, and no job was printed.
    EXPECT_EQ(client->names(aud, AuthorizeList::LoginLog), Names({"Admin", "sec1", "aud1"}));
    EXPECT_EQ(client->names(aud, AuthorizeList::FunctionLog), Names({"sec1"}));
    EXPECT_EQ(client->names(aud, AuthorizeList::PrintLog), Names());

    // Auditors cannot list accounts or whitelists, and the security administrator cannot list
    // logs.
    EXPECT_EQ(client->names(aud, AuthorizeList::Accounts), Names({"<failed>"}));
    EXPECT_EQ(client->names(aud, AuthorizeList::Machines), Names({"<failed>"}));
    EXPECT_EQ(client->names(aud, AuthorizeList::Users), Names({"<failed>"}));
    // And the administrators read no logs.
    EXPECT_EQ(client->names(sec, AuthorizeList::LoginLog), Names({"<failed>"}));
}

// A list answer asked for without an accepted request is refused and ends the list.
TEST_F(SimulatedPrinter, AListAnswerNeedsItsOwnAcceptedRequest)
{
    // An answer read without a request still carries a 66-byte entry after the 11-byte header. Its
    // status sits at byte 10, and the entry starts with 0xFF, so a client's list ends there.
    const std::vector<uint8_t> bare = answer(0x0700, 8, nullptr, 0);
    ASSERT_EQ(bare.size(), 11u + 66u);
    EXPECT_EQ(bare[10], dc::kNoListRequest);
    EXPECT_EQ(bare[11], 0xFF);

    const Login sec = security_admin();
    _AUTHORIZE_LIST_REQUEST request {};
    std::strcpy(request.UserName, "sec1");
    request.Permission = kSec;
    request.Index = 1;
    request.CheckCode = sec.checkCode;
    // A users-list request (13) is accepted, and its answer is sub-code 14, so an account-list
    // answer (8) is still refused. The users list is empty, so its first answer has the end mark
    // at entry byte 15.
    EXPECT_EQ(status(0x0700, 13, &request, sizeof request), dc::kAccepted);
    const std::vector<uint8_t> other = answer(0x0700, 8, nullptr, 0);  // the account list's answer
    EXPECT_EQ(other[10], dc::kNoListRequest);
    const std::vector<uint8_t> users = answer(0x0700, 14, nullptr, 0);
    EXPECT_EQ(users[10], dc::kAccepted);
    EXPECT_EQ(users[11 + 15], 0xFF);

    // Index 0 is refused and drops the pending request, so the users answer is refused again.
    request.Index = 0;
    EXPECT_EQ(status(0x0700, 13, &request, sizeof request), dc::kInvalidInput);
    EXPECT_EQ(answer(0x0700, 14, nullptr, 0)[10], dc::kNoListRequest);
}

// Whitelists and switches

TEST_F(SimulatedPrinter, MachineWhitelistAddDeleteModify)
{
    const Login sec = security_admin();
    // A machine entry carries a PC ID, a CPU ID and a time. A duplicate PC ID, a blank ID and the
    // unknown operation 7 are refused.
    EXPECT_EQ(client->machine(sec, kAddEntry, "pc1", "cpu1", "20240101000001"), 0);
    EXPECT_EQ(client->machine(sec, kAddEntry, "pc2", "cpu2", "20240101000002"), 0);
    EXPECT_EQ(client->machine(sec, kAddEntry, "pc1", "cpu9"), -1);
    EXPECT_EQ(client->machine(sec, kAddEntry, "  "), -1);
    EXPECT_EQ(client->machine(sec, 7, "pc7"), -1);

    std::vector<std::vector<uint8_t>> entries;
    ASSERT_EQ(client->list(sec, AuthorizeList::Machines, entries), 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(entries[0].data()), "pc1");
    // The machine entry's time starts at offset 65.
    EXPECT_STREQ(reinterpret_cast<const char*>(entries[0].data() + 65), "20240101000001");

    // Modify: the entry by its PC ID, its new PC ID where the CPU ID goes.
    EXPECT_EQ(client->machine(sec, kModifyEntry, "pc1", "pc3", "20240101000003"), 0);
    // Renaming onto a PC ID that exists, or renaming an unknown one, is refused; the modified
    // entry keeps its place in the list.
    EXPECT_EQ(client->machine(sec, kModifyEntry, "pc2", "pc3"), -1);
    EXPECT_EQ(client->machine(sec, kModifyEntry, "pc9", "pc8"), -1);
    ASSERT_EQ(client->list(sec, AuthorizeList::Machines, entries), 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(entries[0].data()), "pc3");
    EXPECT_STREQ(reinterpret_cast<const char*>(entries[0].data() + 65), "20240101000003");

    EXPECT_EQ(client->machine(sec, kDeleteEntry, "pc2", ""), 0);
    // Deleting the same entry twice fails the second time.
    EXPECT_EQ(client->machine(sec, kDeleteEntry, "pc2", ""), -1);
    EXPECT_EQ(client->names(sec, AuthorizeList::Machines), Names({"pc3"}));
}

TEST_F(SimulatedPrinter, WhitelistsHoldFiveHundredAndTwelveEntries)
{
    const Login sec = security_admin();
    // Each whitelist holds 512 entries. The 513th is refused, and the list keeps the order in
    // which entries were added.
    for (int i = 0; i < 512; ++i) {
        ASSERT_EQ(client->machine(sec, kAddEntry, "pc" + std::to_string(i)), 0) << i;
        ASSERT_EQ(client->user(sec, kAddEntry, "user" + std::to_string(i)), 0) << i;
    }
    EXPECT_EQ(client->machine(sec, kAddEntry, "pc512"), -1);
    EXPECT_EQ(client->user(sec, kAddEntry, "user512"), -1);
    const Names machines = client->names(sec, AuthorizeList::Machines);
    ASSERT_EQ(machines.size(), 512u);
    EXPECT_EQ(machines.back(), "pc511");
    EXPECT_EQ(client->names(sec, AuthorizeList::Users).size(), 512u);
}

TEST_F(SimulatedPrinter, UserWhitelistNamesAreUniqueAndCaseSensitive)
{
    const Login sec = security_admin();
    EXPECT_EQ(client->user(sec, kAddEntry, "alice"), 0);
    EXPECT_EQ(client->user(sec, kAddEntry, "Alice"), 0);
    EXPECT_EQ(client->user(sec, kAddEntry, "alice"), -1);
    // An empty name is refused, and the user whitelist has no modify operation.
    EXPECT_EQ(client->user(sec, kAddEntry, ""), -1);
    EXPECT_EQ(client->user(sec, kModifyEntry, "bob"), -1);
    EXPECT_EQ(client->names(sec, AuthorizeList::Users), Names({"alice", "Alice"}));
    EXPECT_EQ(client->user(sec, kDeleteEntry, "alice"), 0);
    EXPECT_EQ(client->user(sec, kDeleteEntry, "alice"), -1);
    EXPECT_EQ(client->names(sec, AuthorizeList::Users), Names({"Alice"}));
}

TEST_F(SimulatedPrinter, SecurityFunctionSwitches)
{
    const Login sec = security_admin();
    EXPECT_EQ(client->setSwitch(sec, kMachineWhitelist, 1), 0);
    EXPECT_EQ(client->setSwitch(sec, kCopyFunction, 1), 0);
    EXPECT_EQ(client->setSwitch(sec, kCopyFunction, 0), 0);
    // Function 4 and state 2 are out of range, and the super administrator may not set switches.
    EXPECT_EQ(client->setSwitch(sec, 4, 1), -1);
    EXPECT_EQ(client->setSwitch(sec, kUserWhitelist, 2), -1);
    EXPECT_EQ(client->setSwitch(admin(), kUserWhitelist, 1), -1);

    uint8_t states[3] = {9, 9, 9};
    // Functions 1 to 3 are read back, and only the first of them is still on.
    for (uint8_t f = 1; f <= 3; ++f)
        EXPECT_EQ(client->switchState(sec, f, &states[f - 1]), 0);
    EXPECT_EQ(std::vector<uint8_t>(states, states + 3), std::vector<uint8_t>({1, 0, 0}));

    const auto log = printer->security().functionLog;
    // Three entries for the three accepted changes; refused changes are not logged.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].function, kCopyFunction);
    EXPECT_EQ(log[1].state, 1);
    EXPECT_EQ(log[2].state, 0);
    EXPECT_EQ(log[2].user, "sec1");
    EXPECT_EQ(log[2].role, kSec);
}

// The print log

TEST_F(SimulatedPrinter, APrintedJobIsLoggedWithItsUserDocumentPaperPortAndPages)
{
    const testsupport::Bytes job = gray_job();
    // Recorded before any login, while the user whitelist is off, so this job completes.
    printer->record_job(job, dc::kPortRaw9100);

    const Login sec = security_admin();
    ASSERT_EQ(client->addAccount(sec, "aud1", "auditor1", kAud), 0);
    // With the user whitelist on, a user not listed is cancelled.
    ASSERT_EQ(client->setSwitch(sec, kUserWhitelist, 1), 0);
    // With the whitelist on and alice not yet listed, this job is cancelled; once alice is listed,
    // the next job completes. The following job keeps only half its bytes and is cancelled.
    printer->record_job(job, dc::kPortUsb);
    ASSERT_EQ(client->user(sec, kAddEntry, "alice"), 0);
    printer->record_job(job, dc::kPortUsb);
    // A job cut short is cancelled.
    printer->record_job(testsupport::Bytes(job.begin(), job.begin() + static_cast<long>(job.size() / 2)), dc::kPortUsb);

    const Login aud = login("aud1", "auditor1");
    std::vector<std::vector<uint8_t>> entries;
    ASSERT_EQ(client->list(aud, AuthorizeList::PrintLog, entries), 4);
    const auto& e = entries[0];
    // The entry begins with the 14-character time and its terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.data())).size(), 14u);
    // The user field is bytes 15-112: this printer puts the computer's name
    // from its byte 33 on.
    std::string userField(98, '\0');
    userField.replace(0, 5, "alice");
    userField.replace(33, 8, "testhost");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.data() + 15), 98), userField);
    EXPECT_STREQ(reinterpret_cast<const char*>(e.data() + 113), "report.pdf");
    EXPECT_EQ(e[242], 3);  // A4
    EXPECT_EQ(e[243], 1);  // print
    EXPECT_EQ(e[244], 4);  // port 9100
    EXPECT_EQ(e[245], 1);  // completed
    // The page count takes two bytes, low byte first, and matches the job's two pages.
    EXPECT_EQ(e[246] | e[247] << 8, 2);
    EXPECT_EQ(entries[1][244], 1);  // USB
    EXPECT_EQ(entries[1][245], 0);
    EXPECT_EQ(entries[2][245], 1);
    EXPECT_EQ(entries[3][245], 0);
}

// Restart

TEST_F(SimulatedPrinter, TheStateSurvivesARestartAndTheLoginsDoNot)
{
    const Login sec = security_admin();
    ASSERT_EQ(client->addAccount(sec, "aud1", "auditor1", kAud), 0);
    ASSERT_EQ(client->machine(sec, kAddEntry, "pc 1", "cpu", "20240101000001"), 0);
    ASSERT_EQ(client->user(sec, kAddEntry, "张三"), 0);
    ASSERT_EQ(client->setSwitch(sec, kUserWhitelist, 1), 0);
    // Each admin() call is a new login, which replaces the super administrator's previous login.
    ASSERT_EQ(client->changePassword(admin(), "sec1", "changed1"), 0);
    printer->record_job(gray_job(), dc::kPortRaw9100);
    net_info_st v4 {};
    v4.IPAddress[0] = 10;
    ASSERT_EQ(library->open(&printerRecord), 0);
    ASSERT_EQ(library->ipv4_set(&v4), 0);
    library->close();

    restart();

    // The login from before the restart is gone.
    EXPECT_EQ(client->user(sec, kAddEntry, "bob"), -1);
    EXPECT_EQ(client->login("sec1", "secret1"), -1);
    const Login again = login("sec1", "changed1");
    EXPECT_EQ(client->names(again, AuthorizeList::Accounts, kAud), Names({"aud1"}));
    EXPECT_EQ(client->names(again, AuthorizeList::Machines), Names({"pc 1"}));
    EXPECT_EQ(client->names(again, AuthorizeList::Users), Names({"张三"}));
    uint8_t state = 0;
    EXPECT_EQ(client->switchState(again, kUserWhitelist, &state), 0);
    EXPECT_EQ(state, 1);
    const Login aud = login("aud1", "auditor1");
    EXPECT_EQ(client->names(aud, AuthorizeList::PrintLog), Names({"alice"}));
    EXPECT_EQ(client->names(aud, AuthorizeList::FunctionLog), Names({"sec1"}));
    // Six attempts: the two in security_admin, the admin() above, the refused old password, and
    // the two new logins. Refused attempts are kept, and the log outlives the restart.
    EXPECT_EQ(client->names(aud, AuthorizeList::LoginLog).size(), 6u);

    net_info_st read {};
    ASSERT_EQ(library->open(&printerRecord), 0);
    EXPECT_EQ(library->ipv4_get(&read), 0);
    library->close();
    // The network setting kept in the state file comes back too.
    EXPECT_EQ(read.IPAddress[0], 10);
}

TEST_F(SimulatedPrinter, AStateFileThatCannotBeReadIsLeftAlone)
{
    restart();
    // The first login makes the printer write its state file.
    admin();  // writes the file
    {
        std::ofstream damaged(statePath, std::ios::app);
        // Appends a line the loader cannot parse.
        damaged << "account 1 zz\n";
    }
    std::stringstream before;
    before << std::ifstream(statePath).rdbuf();

    restart();
    // The printer reports the damaged line but still answers from its factory state, and it leaves
    // the file exactly as it was, byte for byte.
    EXPECT_FALSE(printer->ok());
    EXPECT_NE(printer->error().find("damaged line"), std::string::npos) << printer->error();
    admin();  // the factory state answers
    std::stringstream after;
    after << std::ifstream(statePath).rdbuf();
    EXPECT_EQ(after.str(), before.str());
}

}  // namespace
