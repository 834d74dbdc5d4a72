// The simulated printer process over its raw port and over the USB emulation: the tool's exchanges end to end.
#include "Files.h"
#include "JobBytes.h"
#include "ProgramRun.h"
#include "UsbBench.h"
#include "PrinterSim.h"
#include "SecurityClient.h"


#include "common/Variant.h"
#include "device/DeviceManager.h"
#include "device/UsbIO.h"
#include "protocol/LShell.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <ostream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace protocoltest;
using namespace zeltrak::protocol;

namespace {

using Names = std::vector<std::string>;

// The Admin account's password, used by every super-administrator login in these tests.
constexpr const char* kFactory = "72950318640257k!";
// Account kind passed for security administrators.
constexpr uint8_t kSec = 1;
// Account kind passed for auditors.
constexpr uint8_t kAud = 2;

// Each OverTransport test runs once over the raw TCP port and once over the USB emulation.
enum class Transport { Tcp, Usb };

// How the transport shows in the test names.
void PrintTo(Transport t, std::ostream* out)
{
    *out << (t == Transport::Usb ? "usb" : "tcp");
}

// Each test starts its own printer process and binds a tool shell and security client to it, so no
// account or log state carries from one test to the next.
class OverTransport : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override
    {
        // The variant is set before any shell or device object is created.
        zeltrak::set_variant(zeltrak::Variant::Library);
        usb = GetParam() == Transport::Usb;
        // The job directory must exist before the printer is started with --dir pointing at it.
        testsupport::make_dirs(bench.jobDir());
        // The client always connects to port 9100: each test process's
        // printer takes it on a loopback address of its own.
        address = testsupport::own_loopback_address();
        faultsFile = bench.root() + "/printer.faults";
        Names args = {"--address", address, "--port", "9100", "--port-file", bench.root() + "/printer.port",
                      "--dir", bench.jobDir(), "--faults", faultsFile};
        // Only the USB run gives the printer a socket; describe then registers a device whose
        // printer endpoint is that socket, which is what kUri later resolves to.
        if (usb)
            args.insert(args.end(), {"--usb-socket", bench.printerSocket()});
        process = std::make_unique<testsupport::PrinterSim>(args, Names{bench.root() + "/printer.port"}, bench.root());
        ASSERT_TRUE(process->ok()) << process->error();
        if (usb) {
            testsupport::Device device;
            device.printer = bench.printerSocket();
            bench.describe({device});
        }
        bindPrinter();
    }

    void bindPrinter()
    {
        printer = Printer_struct {};
        std::strcpy(printer.name, "sim");
        std::snprintf(printer.deviceUri, sizeof printer.deviceUri, "%s",
                      usb ? testsupport::kUri : ("socket://" + address).c_str());
        // The device manager is built for the library variant, while the shell on top of it runs
        // as the tool variant.
        manager = std::make_unique<DeviceManager>(zeltrak::Variant::Library);
        tool = std::make_unique<LShell>(manager.get(), zeltrak::Variant::Tool);
        client = std::make_unique<SecurityClient>(*tool, printer);
    }

    // Resets in dependency order: the client holds the tool shell, which holds the manager, so
    // each is gone before what it refers to; then the same process restarts and everything is
    // bound again.
    void restart()
    {
        client.reset();
        tool.reset();
        manager.reset();
        ASSERT_TRUE(process->restart()) << process->error();
        bindPrinter();
    }

    // A failed login is recorded with EXPECT and the test goes on with whatever the Login holds.
    Login login(const std::string& user, const std::string& password)
    {
        Login l;
        EXPECT_EQ(client->login(user, password, &l), 0) << user;
        return l;
    }

    // The super administrator may add only one security administrator, so every test that calls
    // this gets sec1 as that one account.
    Login securityAdmin()
    {
        const Login super = login("Admin", kFactory);
        EXPECT_EQ(client->addAccount(super, "sec1", "secret1", kSec), 0);
        return login("sec1", "secret1");
    }

    // A job through the transport's print path: the raw port, or bulk out.
    void print(const testsupport::Bytes& job)
    {
        if (usb) {
            // The USB path resolves kUri and writes the whole job in a single bulk transfer, which
            // must report every byte written.
            UsbIO io(zeltrak::Variant::Library);
            ASSERT_EQ(io.resolveUrl(testsupport::kUri), 0);
            ASSERT_EQ(io.open(1), 0);
            EXPECT_EQ(io.write_bulk(reinterpret_cast<char*>(const_cast<uint8_t*>(job.data())),
                                    static_cast<int>(job.size())),
                      static_cast<int>(job.size()));
            EXPECT_EQ(io.close(), 0);
            return;
        }
        // The TCP path connects to the port the process reports on the test's own loopback address
        // and must write the whole job in one call.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(process->port()));
        ASSERT_EQ(inet_pton(AF_INET, address.c_str(), &addr.sin_addr), 1);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(::write(fd, job.data(), job.size()), static_cast<ssize_t>(job.size()));
        ::close(fd);
    }

    // The bench owns the job directory and the printer's USB socket path.
    testsupport::UsbBench bench;
    bool usb = false;
    std::string address;
    std::string faultsFile;
    std::unique_ptr<testsupport::PrinterSim> process;
    Printer_struct printer {};
    std::unique_ptr<DeviceManager> manager;
    std::unique_ptr<LShell> tool;
    std::unique_ptr<SecurityClient> client;
};

TEST_P(OverTransport, LoginHandshake)
{
    Login super;
    ASSERT_EQ(client->login("Admin", kFactory, &super), 0);
    // The super administrator logs in with role 0 and a 32-byte operator ID.
    EXPECT_EQ(super.role, 0);
    EXPECT_EQ(super.operatorId.size(), 32u);
    const Login again = login("Admin", kFactory);
    // Each login gets a fresh check code, so two logins of the same account differ.
    EXPECT_NE(again.checkCode, super.checkCode);
    EXPECT_EQ(client->login("Admin", "not-the-password"), -1);
    EXPECT_EQ(client->login("nobody", "secret1"), -1);
}

// Every rule of the security model, each refusal as the tool sees it (-1).
TEST_P(OverTransport, EveryRefusalRule)
{
    const Login super = login("Admin", kFactory);
    EXPECT_EQ(client->addAccount(super, "aud0", "auditor0", kAud), -1);  // the super administrator adds no auditor
    ASSERT_EQ(client->addAccount(super, "sec1", "secret1", kSec), 0);
    EXPECT_EQ(client->addAccount(super, "sec9", "secret9", kSec), -1);   // ... and one security administrator
    // aud1 does not exist yet at this point, and the super administrator's change is refused.
    EXPECT_EQ(client->changePassword(super, "aud1", "whatever1", nullptr, kAud), -1);

    const Login sec = login("sec1", "secret1");
    EXPECT_EQ(client->addAccount(sec, "sec2", "secret2", kSec), 0);
    EXPECT_EQ(client->addAccount(sec, "sec3", "secret3", kSec), 0);
    EXPECT_EQ(client->addAccount(sec, "sec4", "secret4", kSec), -1);     // three security administrators
    // Fills the auditors up to ten; deleting aud10 after the eleventh is refused frees one slot,
    // so the adds that follow fail for their own reasons, not for the count.
    for (int i = 1; i <= 10; ++i)
        ASSERT_EQ(client->addAccount(sec, "aud" + std::to_string(i), "auditor" + std::to_string(i), kAud), 0);
    EXPECT_EQ(client->addAccount(sec, "aud11", "auditor11", kAud), -1);  // ten auditors
    EXPECT_EQ(client->deleteAccount(sec, "aud10", kAud), 0);
    EXPECT_EQ(client->addAccount(sec, "sec2", "secret2", kAud), -1);     // names unique across kinds
    EXPECT_EQ(client->addAccount(sec, "Admin", "secret2", kAud), -1);
    EXPECT_EQ(client->addAccount(sec, "aud10", "12345", kAud), -1);      // passwords of 6 to 16
    EXPECT_EQ(client->addAccount(sec, "aud10", "123456", kAud, "123457"), -1);
    EXPECT_EQ(client->deleteAccount(sec, "sec1", kSec), -1);             // not itself
    EXPECT_EQ(client->deleteAccount(sec, "nobody", kAud), -1);
    EXPECT_EQ(client->changePassword(sec, "aud1", "changed1", nullptr, kAud), 0);
    // Flipping one bit of the check code makes a request fail even for an account that may make
    // it.
    Login wrong = sec;
    wrong.checkCode ^= 0x10;
    EXPECT_EQ(client->machine(wrong, kAddEntry, "pc1"), -1);             // check code of the login

    const Login aud = login("aud1", "changed1");
    EXPECT_EQ(client->addAccount(aud, "aud10", "auditor10", kAud), -1);  // an auditor changes nothing
    EXPECT_EQ(client->machine(aud, kAddEntry, "pc1"), -1);
    EXPECT_EQ(client->user(aud, kAddEntry, "alice"), -1);
    EXPECT_EQ(client->setSwitch(aud, kCopyFunction, 1), -1);
    EXPECT_EQ(client->changePassword(aud, "aud2", "hijack12", nullptr, kAud), -1);
    // An auditor may change its own password by giving its own operator ID as the name, while
    // another auditor's name above is refused.
    EXPECT_EQ(client->changePassword(aud, aud.operatorId, "changed2", nullptr, kAud), 0);

    EXPECT_EQ(client->machine(sec, kAddEntry, "pc1"), 0);
    EXPECT_EQ(client->machine(sec, kAddEntry, "pc1"), -1);               // unique PC IDs
    // After pc1 is renamed to pc2, deleting pc1 fails because that entry is gone.
    EXPECT_EQ(client->machine(sec, kModifyEntry, "pc1", "pc2"), 0);
    EXPECT_EQ(client->machine(sec, kDeleteEntry, "pc1"), -1);
    EXPECT_EQ(client->user(sec, kAddEntry, "alice"), 0);
    EXPECT_EQ(client->user(sec, kAddEntry, "alice"), -1);                // unique names
    EXPECT_EQ(client->setSwitch(sec, 4, 1), -1);
    EXPECT_EQ(client->setSwitch(super, kCopyFunction, 1), -1);

    // The last security administrator stays.
    EXPECT_EQ(client->deleteAccount(sec, "sec2", kSec), 0);
    EXPECT_EQ(client->deleteAccount(sec, "sec3", kSec), 0);
    EXPECT_EQ(client->deleteAccount(sec, "sec1", kSec), -1);
    // After logout the old login is refused on its next request.
    EXPECT_EQ(client->logout(sec), 0);
    EXPECT_EQ(client->user(sec, kAddEntry, "bob"), -1);
}

TEST_P(OverTransport, EachPagedListQueryRunsToItsEndMark)
{
    const Login sec = securityAdmin();
    ASSERT_EQ(client->addAccount(sec, "sec2", "secret2", kSec), 0);
    ASSERT_EQ(client->addAccount(sec, "aud1", "auditor1", kAud), 0);
    ASSERT_EQ(client->addAccount(sec, "aud2", "auditor2", kAud), 0);
    ASSERT_EQ(client->machine(sec, kAddEntry, "pc1"), 0);
    ASSERT_EQ(client->machine(sec, kAddEntry, "pc2"), 0);
    ASSERT_EQ(client->user(sec, kAddEntry, "alice"), 0);
    ASSERT_EQ(client->setSwitch(sec, kCopyFunction, 1), 0);
    // One job printed so the print log has an entry; the usb flag is passed through to the job
    // builder.
    print(testsupport::job(usb, false, testsupport::gray_page(testsupport::pattern(64, 8, 3, 60))));

    EXPECT_EQ(client->names(sec, AuthorizeList::Accounts), Names({"sec1", "sec2"}));
    EXPECT_EQ(client->names(sec, AuthorizeList::Accounts, kAud), Names({"aud1", "aud2"}));
    EXPECT_EQ(client->names(sec, AuthorizeList::Machines), Names({"pc1", "pc2"}));
    EXPECT_EQ(client->names(sec, AuthorizeList::Users), Names({"alice"}));
    uint8_t state = 0;
    EXPECT_EQ(client->switchState(sec, kCopyFunction, &state), 0);
    EXPECT_EQ(state, 1);

    const Login aud = login("aud1", "auditor1");
    // Login log order: Admin and sec1 from securityAdmin, then aud1 just now.
    EXPECT_EQ(client->names(aud, AuthorizeList::LoginLog), Names({"Admin", "sec1", "aud1"}));
    EXPECT_EQ(client->names(aud, AuthorizeList::FunctionLog), Names({"sec1"}));
    // The job is logged once the printer has taken all of it.
    std::vector<std::vector<uint8_t>> entries;
    // list returns the entry count here, so this polls while none are logged, up to 100 times 50
    // ms, about five seconds; a -1 also ends the loop.
    for (int i = 0; i < 100 && client->list(aud, AuthorizeList::PrintLog, entries) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(entries.size(), 1u);
    // Fixed offsets in the print log record: the user name at 15, and byte 244 differs by
    // transport, 1 over USB and 4 over TCP.
    EXPECT_STREQ(reinterpret_cast<const char*>(entries[0].data() + 15), "alice");
    EXPECT_EQ(entries[0][244], usb ? 1 : 4);
    EXPECT_EQ(entries[0][245], 1);
    EXPECT_EQ(entries[0][246], 1);
}

TEST_P(OverTransport, TheStateIsKeptAcrossARestart)
{
    const Login sec = securityAdmin();
    ASSERT_EQ(client->addAccount(sec, "aud1", "auditor1", kAud), 0);
    ASSERT_EQ(client->machine(sec, kAddEntry, "pc1"), 0);
    ASSERT_EQ(client->user(sec, kAddEntry, "alice"), 0);
    ASSERT_EQ(client->setSwitch(sec, kMachineWhitelist, 1), 0);

    restart();

    // The check code from before the restart is no longer accepted.
    EXPECT_EQ(client->user(sec, kAddEntry, "bob"), -1);  // the login is gone
    const Login again = login("sec1", "secret1");
    EXPECT_EQ(client->names(again, AuthorizeList::Accounts, kAud), Names({"aud1"}));
    EXPECT_EQ(client->names(again, AuthorizeList::Machines), Names({"pc1"}));
    EXPECT_EQ(client->names(again, AuthorizeList::Users), Names({"alice"}));
    uint8_t state = 0;
    EXPECT_EQ(client->switchState(again, kMachineWhitelist, &state), 0);
    EXPECT_EQ(state, 1);
    const Login aud = login("aud1", "auditor1");
    // Four logins logged: Admin and sec1 before the restart, sec1 again and aud1 after it.
    EXPECT_EQ(client->names(aud, AuthorizeList::LoginLog).size(), 4u);
}

// Sets an environment variable for the life of the object.
class ScopedSetting {
public:
    // Only the name pointer is kept, so the string passed in must outlive the object; every caller
    // here passes a literal.
    ScopedSetting(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value, 1);
    }
    ~ScopedSetting()
    {
        // An empty saved value is taken to mean the variable was not set before.
        if (m_old.empty())
            unsetenv(m_name);
        else
            setenv(m_name, m_old.c_str(), 1);
    }

private:
    const char* m_name;
    std::string m_old;
};

// The faults file switched while the printer runs, one fault kind a row; a
// request the printer keeps silent on fails as a printer that never answers.
TEST_P(OverTransport, FaultsOfSingleCommandsSwitchedWhileThePrinterRuns)
{
    // A silent printer is asked again at short intervals.
    const ScopedSetting netRead("ZELTRAK_NET_READ_MS", "100");
    // Both timeouts are shortened only while this test runs.
    const ScopedSetting usbPause("ZELTRAK_USB_READ_PAUSE_MS", "10");
    const Login sec = securityAdmin();
    ASSERT_EQ(client->addAccount(sec, "sec2", "secret2", kSec), 0);

    // Returns each add's result followed by a space, for example "0 -1 0 ".
    auto add = [&](const Names& names) {
        std::string out;
        for (const std::string& name : names)
            out += std::to_string(client->addAccount(sec, name, "auditor1", kAud)) + " ";
        return out;
    };
    // Returns the list result and the number of entries, for example "2 2" for sec1 and sec2.
    auto accounts = [&] {
        std::vector<std::vector<uint8_t>> entries;
        const int r = client->list(sec, AuthorizeList::Accounts, entries);
        return std::to_string(r) + " " + std::to_string(entries.size());
    };
    auto threeLogins = [&] {
        std::string out;
        for (int i = 0; i < 3; ++i)
            out += std::to_string(client->login("sec2", "secret2")) + " ";
        return out;
    };
    // Two savetime_set calls, each in its own open/close pair.
    auto saveTime = [&] {
        std::string out;
        for (int i = 0; i < 2; ++i) {
            unsigned char minutes = 5;
            EXPECT_EQ(tool->open(&printer), 0);
            out += std::to_string(tool->savetime_set(&minutes)) + " ";
            tool->close();
        }
        return out;
    };
    struct Row {
        const char* name;
        const char* faults;
        std::function<std::string()> run;
        const char* expected;
    };
    // Each row replaces the faults file and then runs its requests; row four refuses its first
    // add, which shows the request counts start again when the file is replaced.
    const Row rows[] = {
        {"the second refused", "refuse authorize_set_permission 2\n",
         [&] { return add({"aud1", "aud2", "aud3"}) + accounts(); }, "0 -1 0 2 2"},
        {"every one refused", "refuse authorize_set_permission *\n", [&] { return add({"aud4", "aud5"}); },
         "-1 -1 "},
        {"a table name", "refuse savetime_set 1\n", saveTime, "-1 0 "},
        {"a line not understood is skipped",
         "# the first\nrefuse\nshout authorize_login\nrefuse authorize_set_permission 1\n",
         [&] { return add({"aud6", "aud7"}); }, "-1 0 "},
        {"answered the third time", "third-attempt authorize_get_login\n", threeLogins, "-1 -1 0 "},
        {"a list stopped after one", "stop-list authorize_permission_data 1\n", accounts, "-1 1"},
        {"a list without its end mark", "no-end authorize_permission_data\n", accounts, "-1 2"},
        {"no faults", "", accounts, "2 2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The file is swapped while the printer process keeps running, with no restart.
        ASSERT_TRUE(testsupport::replace_file(faultsFile, row.faults));
        EXPECT_EQ(row.run(), row.expected);
    }
    // Auditors added: aud1, aud3 and aud7 only.
    EXPECT_EQ(client->names(sec, AuthorizeList::Accounts, kAud), Names({"aud1", "aud3", "aud7"}));
    EXPECT_NE(process->err().find("printer.faults:2: fault not understood, ignored: refuse"), std::string::npos)
        << process->err();
    EXPECT_NE(process->err().find("printer.faults:3: fault not understood, ignored: shout"), std::string::npos);
}

// Zeltrak-probe get and set

TEST_P(OverTransport, ProbeGetAndSetRunOperationsByName)
{
    // Runs the probe program against the same printer and passes records as hex strings; a get
    // must print back exactly the record set, plus a newline.
    const std::string uri = printer.deviceUri;
    const std::string probe = ZELTRAK_PROBE;
    const std::string record = "01c0a8010a" "ffffff00" "c0a80101" "08080808" "0000";
    testsupport::RunResult set = testsupport::run({probe, "set", "--uri", uri, "ipv4_set", record});
    EXPECT_EQ(set.status, 0) << set.err;
    testsupport::RunResult get = testsupport::run({probe, "get", "--uri", uri, "ipv4_get"});
    EXPECT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(get.out, record + "\n");

    // A set the printer refuses: its status on standard error, a failing exit.
    testsupport::RunResult refused = testsupport::run({probe, "set", "--uri", uri, "password_confirm", "3132"});
    EXPECT_NE(refused.status, 0);
    // The printer's status from the refused set shows up in the probe's error text.
    EXPECT_NE(refused.err.find("password_confirm gave 11"), std::string::npos) << refused.err;

    // A tool-only operation goes out as the tool sends it.
    const std::string admin = "41646d696e" + std::string(56, '0') + "3732393530333138363430323537" "6b21" "00";
    testsupport::RunResult login = testsupport::run({probe, "set", "--uri", uri, "setLogin", admin});
    EXPECT_EQ(login.status, 0) << login.err;
    testsupport::RunResult wrong = testsupport::run({probe, "set", "--uri", uri, "setLogin", "41646d696e"});
    EXPECT_NE(wrong.status, 0);
    EXPECT_NE(wrong.err.find("setLogin gave -1"), std::string::npos) << wrong.err;

    // Exit status 2 for a get given a set's name, and for a set whose record is longer than
    // savetime_set's one-byte record.
    testsupport::RunResult unknown = testsupport::run({probe, "get", "--uri", uri, "ipv4_set"});
    EXPECT_EQ(unknown.status, 2);
    testsupport::RunResult tooLong = testsupport::run({probe, "set", "--uri", uri, "savetime_set", "0102"});
    EXPECT_EQ(tooLong.status, 2);
}

// Test names end in "usb" or "tcp".
INSTANTIATE_TEST_SUITE_P(Transports, OverTransport, ::testing::Values(Transport::Tcp, Transport::Usb),
                         [](const auto& info) { return info.param == Transport::Usb ? "usb" : "tcp"; });

}  // namespace
