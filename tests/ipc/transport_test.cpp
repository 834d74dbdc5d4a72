// The four transport mechanisms between two processes, and the socket mechanism's edge cases.
#include "TransportFixture.h"

#include "ChildProcess.h"
#include "Files.h"
#include "TempDir.h"
#include "Waiting.h"

#include "ipc/TransFile.h"
#include "ipc/TransMem.h"
#include "ipc/TransMsg.h"
#include "ipc/TransSocket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using ipctest::ask;
using ipctest::ServingLoop;
using testsupport::ChildProcess;

// The name a mechanism serves under, in a private directory. The memory
// queue's key file must exist before either end starts.
std::string name_for(const testsupport::TempDir& dir, const std::string& mechanism)
{
    // Joining a string to the TempDir gives a path inside it, so a "mem" mechanism serves under
    // "<dir>/mem-server".
    const std::string name = dir / (mechanism + "-server");
    // Only the memory mechanism gets an empty file made here; every other mechanism is handed a
    // path where nothing exists yet.
    if (mechanism == "mem")
        testsupport::write_file(name, "");
    return name;
}

// Makes the mechanism's server, binds it to the name and hands it to a ServingLoop that polls it
// until stop(). A negative createServer result only fails the expectation; the loop is still built
// and returned.
std::unique_ptr<ServingLoop> serve(const std::string& mechanism, const std::string& name)
{
    auto server = ipctest::make_server(mechanism);
    EXPECT_GE(server->createServer(name.c_str()), 0);
    return std::make_unique<ServingLoop>(std::move(server), mechanism);
}

// Runs once per mechanism name; each test gets its own TempDir, so names from different tests
// cannot collide.
class EveryMechanism : public testing::TestWithParam<const char*> {
protected:
    // The file mechanism answers after a second at the soonest.
    int requests() const { return std::string(GetParam()) == "file" ? 2 : 5; }
    testsupport::TempDir m_dir;
};

// The server runs in this process and the client in a child that sends requests() requests
// labelled "other". The recorder is read only after stop(), so no call can still be arriving. The
// first recorded size is 1024, the whole buffer, not the length of "other-0".
TEST_P(EveryMechanism, ServesAClientInAnotherProcess)
{
    const std::string name = name_for(m_dir, GetParam());
    auto loop = serve(GetParam(), name);
    ChildProcess client({ZELTRAK_IPC_PEER, "client", GetParam(), name, std::to_string(requests()), "other"});
    EXPECT_EQ(client.wait(), 0) << client.output();
    loop->stop();
    ASSERT_EQ(loop->recorder().calls.load(), requests());
    EXPECT_EQ(loop->recorder().requests.front(), "other-0");
    EXPECT_EQ(loop->recorder().sizes.front(), 1024);
}

// The roles swapped: the child serves, and its "ready" line must arrive before the client is made,
// or the client would find no server.
TEST_P(EveryMechanism, AsksAServerInAnotherProcess)
{
    const std::string name = name_for(m_dir, GetParam());
    ChildProcess server({ZELTRAK_IPC_PEER, "server", GetParam(), name, std::to_string(requests())});
    ASSERT_EQ(server.readLine(), "ready");
    auto client = ipctest::make_client(GetParam(), name);
    for (int i = 0; i < requests(); ++i) {
        int result = -9;
        EXPECT_EQ(ask(*client, "mine-" + std::to_string(i), &result), "echo:mine-" + std::to_string(i));
        EXPECT_EQ(result, 0);
    }
    // The client is destroyed before waiting, and the child's output must report every request as
    // served.
    client.reset();
    EXPECT_EQ(server.wait(), 0);
    EXPECT_NE(server.output().find("served " + std::to_string(requests())), std::string::npos);
}

// Destroying a server no thread polls returns at once; one that a thread
// polls stops that thread first.
TEST_P(EveryMechanism, ServerGoesAwayWithOrWithoutAPollingThread)
{
    // A server that was created but never polled is destroyed inside the inner block. The same
    // name is then served again by a loop stopped at once, which must record no calls.
    const std::string name = name_for(m_dir, GetParam());
    {
        auto idle = ipctest::make_server(GetParam());
        idle->createServer(name.c_str());
    }
    auto loop = serve(GetParam(), name);
    loop->stop();
    EXPECT_EQ(loop->recorder().calls.load(), 0);
}

// Each TEST_P runs for these four strings. name_for and requests() compare against "mem" and
// "file", so the spelling matters.
INSTANTIATE_TEST_SUITE_P(Ipc, EveryMechanism, testing::Values("socket", "msg", "mem", "file"));

class Socket : public testing::Test {
protected:
    std::string path() const { return m_dir / "sock"; }
    testsupport::TempDir m_dir;
};

// buffer holds 1024 request bytes plus a terminator, and writeThenRead puts the answer into the
// same buffer. The 5 bytes of "echo:" push the answer past 1024, so only 1019 of the 'x' bytes
// survive.
TEST_F(Socket, RequestFillingAllBytesReachesTheCallbackWhole)
{
    auto loop = serve("socket", path());
    Trans_Socket_Client client(path().c_str());
    char buffer[1025];
    std::memset(buffer, 'x', 1024);
    buffer[1024] = '\0';
    loop->recorder().decline = false;
    // The callback answers "echo:" + request, cut to 1024 bytes.
    EXPECT_EQ(client.writeThenRead(buffer, 1024), 0);
    loop->stop();
    ASSERT_EQ(loop->recorder().calls.load(), 1);
    EXPECT_EQ(loop->recorder().sizes[0], 1024);
    EXPECT_EQ(loop->recorder().requests[0], std::string(1024, 'x'));
    EXPECT_EQ(std::string(buffer, 1024), "echo:" + std::string(1019, 'x'));
}

// With decline set, the answer comes back empty and the result is 5, the length of "hello".
TEST_F(Socket, DeclinedRequestGivesAnEmptyAnswerAndTheBytesWritten)
{
    auto loop = serve("socket", path());
    loop->recorder().decline = true;
    Trans_Socket_Client client(path().c_str());
    int result = 0;
    EXPECT_EQ(ask(client, "hello", &result), "");
    EXPECT_EQ(result, 5);
}

// Binding a socket and closing it without listening leaves a socket file that nobody answers. The
// client gets -2 there. createServer must then take the path over, and stop() removes the file.
TEST_F(Socket, StaleSocketFileIsReplaced)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path().c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);  // the file stays: nobody listens there any more

    Trans_Socket_Client client(path().c_str());
    EXPECT_EQ(client.tryConnectToServer(), -2);
    auto loop = serve("socket", path());
    EXPECT_EQ(client.tryConnectToServer(), 0);
    EXPECT_EQ(ask(client, "fresh"), "echo:fresh");
    loop->stop();
    EXPECT_FALSE(testsupport::exists(path()));
}

// A named path with no server gives -2 and leaves the buffer untouched; a null name gives -1 from
// both calls.
TEST_F(Socket, NoServerGivesMinusTwoAndLeavesTheBuffer)
{
    Trans_Socket_Client client(path().c_str());
    char buffer[1025] = "request";
    EXPECT_EQ(client.writeThenRead(buffer, 1024), -2);
    EXPECT_STREQ(buffer, "request");
    EXPECT_EQ(client.tryConnectToServer(), -2);

    Trans_Socket_Client unnamed(nullptr);
    EXPECT_EQ(unnamed.writeThenRead(buffer, 1024), -1);
    EXPECT_EQ(unnamed.tryConnectToServer(), -1);
    // A path a socket address cannot hold is refused, not cut short.
    const std::string longPath = m_dir / std::string(120, 'p');
    Trans_Socket_Server server;
    EXPECT_EQ(server.createServer(longPath.c_str()), -1);
    EXPECT_EQ(server.any_client_connected(), -1);
}

// The file mechanism's tryConnectToServer probe is answered without reaching the callback: only
// "real" is recorded, while refusals() counts at least one.
TEST(FileMechanism, ProbeIsEchoedWithoutTheCallback)
{
    testsupport::TempDir dir;
    const std::string name = dir / "exchange";
    auto loop = serve("file", name);
    Trans_File_Client client(name.c_str());
    EXPECT_EQ(client.tryConnectToServer(), 0);
    EXPECT_EQ(ask(client, "real"), "echo:real");
    loop->stop();
    EXPECT_EQ(loop->recorder().calls.load(), 1);
    EXPECT_EQ(loop->recorder().requests[0], "real");
    EXPECT_GE(loop->refusals(), 1);
    // The exchange file is gone after each exchange; its lock file stays.
    EXPECT_FALSE(testsupport::exists(name));
    EXPECT_TRUE(testsupport::exists(name + "_locker"));
}

// A declined request stays in its file: the server asks the callback again
// until it answers, and the waiting client gets that answer.
TEST(FileMechanism, DeclinedRequestIsAskedAgainUntilAnswered)
{
    testsupport::TempDir dir;
    const std::string name = dir / "exchange";
    auto loop = serve("file", name);
    loop->recorder().decline = true;
    std::string answer;
    int result = 1;
    // The file client blocks until it gets an answer, so it asks from its own thread. The main
    // thread lets the callback decline at least twice, then turns decline off so the next retry is
    // answered.
    std::thread asking([&] {
        Trans_File_Client client(name.c_str());
        answer = ask(client, "later", &result);
    });
    ASSERT_TRUE(testsupport::wait_until([&] { return loop->recorder().calls.load() >= 2; }));
    loop->recorder().decline = false;
    asking.join();
    loop->stop();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(answer, "echo:later");
    // The recorder's mutex is held while its requests are walked. Every retry must have read the
    // same "later" request.
    std::lock_guard<std::mutex> guard(loop->recorder().mutex);
    for (const std::string& request : loop->recorder().requests)
        EXPECT_EQ(request, "later");
}

// A 1025-byte request is rejected with -1 before any exchange file is created.
TEST(FileMechanism, OversizedRequestIsRefused)
{
    testsupport::TempDir dir;
    Trans_File_Client client((dir / "exchange").c_str());
    char buffer[1100] = "big";
    EXPECT_EQ(client.writeThenRead(buffer, 1025), -1);
    EXPECT_FALSE(testsupport::exists(dir / "exchange"));
}

// The oversized request sends nothing and leaves the queue usable: the later "fits" is the only
// request the server records.
TEST(MsgMechanism, OversizedRequestSendsNothing)
{
    testsupport::TempDir dir;
    const std::string name = dir / "queue";
    auto loop = serve("msg", name);
    Trans_Msg_Client client(name.c_str());
    char buffer[1100] = "too-big";
    EXPECT_EQ(client.writeThenRead(buffer, 1025), -1);
    EXPECT_EQ(ask(client, "fits"), "echo:fits");
    loop->stop();
    ASSERT_EQ(loop->recorder().calls.load(), 1);
    EXPECT_EQ(loop->recorder().requests[0], "fits");
}

}  // namespace
