// ServerThread: serving loads from many processes, and stopping cleanly.
#include "TransportFixture.h"

#include "ChildProcess.h"
#include "Files.h"
#include "TempDir.h"
#include "TestRoot.h"

#include "ipc/ServerThread.h"
#include "ipc/TransSocket.h"
#include "ipc/TransToolSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::ChildProcess;

int open_descriptors()
{
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    closedir(dir);
    return count - 1;  // the directory itself
}

double process_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Answers every connection on the serving thread.
void answer_directly(ServerThread& thread, ipctest::Recorder& recorder, std::atomic<int>& connections)
{
    QObject::connect(
        &thread, &ServerThread::client_connect, &thread,
        [&thread, &recorder, &connections](int fd) {
            ++connections;
            thread.server()->readThenWrite(fd, ipctest::Recorder::echo, &recorder);
        },
        Qt::DirectConnection);
}

TEST(ServerThread, EightProcessesOfAThousandRequestsAreAllAnswered)
{
    testsupport::TempDir dir;
    const std::string path = dir / "load.sock";
    const int before = open_descriptors();
    constexpr int kClients = 8;
    constexpr int kRequests = 1000;
    ipctest::Recorder recorder;
    std::atomic<int> connections{0};
    {
        ServerThread thread(path.c_str());
        answer_directly(thread, recorder, connections);
        thread.start();
        std::vector<std::unique_ptr<ChildProcess>> clients;
        for (int i = 0; i < kClients; ++i)
            clients.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{
                ZELTRAK_IPC_PEER, "client", "socket", path, std::to_string(kRequests), "c" + std::to_string(i)}));
        for (auto& client : clients) {
            EXPECT_EQ(client->wait(), 0) << client->output();
            EXPECT_EQ(client->output(), "ok " + std::to_string(kRequests) + "\n");
        }
    }
    EXPECT_EQ(recorder.calls.load(), kClients * kRequests);
    // Every request once; the stop's own connection carries none.
    std::sort(recorder.requests.begin(), recorder.requests.end());
    EXPECT_EQ(std::unique(recorder.requests.begin(), recorder.requests.end()), recorder.requests.end());
    EXPECT_GE(connections.load(), kClients * kRequests + 1);
    EXPECT_FALSE(testsupport::exists(path));
    EXPECT_EQ(open_descriptors(), before);
}

// Both variants stop a loop blocked in accept by connecting to it.
class ServerThreadStop : public testing::TestWithParam<zeltrak::Variant> {};

TEST_P(ServerThreadStop, StopsWhileBlockedInAccept)
{
    testsupport::TempDir dir;
    const std::string path = dir / "idle.sock";
    ipctest::Recorder recorder;
    std::atomic<int> connections{0};
    auto thread = std::make_unique<ServerThread>(path.c_str(), nullptr, GetParam());
    EXPECT_TRUE(testsupport::exists(path));
    answer_directly(*thread, recorder, connections);
    thread->start();
    // One request, so the loop is serving and goes back to wait in accept.
    Trans_Socket_Client client(path.c_str());
    char buffer[1025] = "one";
    ASSERT_EQ(client.writeThenRead(buffer, 1024), 0);
    EXPECT_STREQ(buffer, "echo:one");
    thread.reset();
    EXPECT_FALSE(testsupport::exists(path));
    // The connection that woke the loop was reported too (a slow loop may
    // see a second one, made 100 ms later), and none carried a request.
    EXPECT_GE(connections.load(), 2);
    EXPECT_EQ(recorder.calls.load(), 1);
    EXPECT_EQ(client.tryConnectToServer(), -2);

    // Never started: nothing to wake.
    ServerThread unstarted((dir / "unstarted.sock").c_str(), nullptr, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Variants, ServerThreadStop,
                         testing::Values(zeltrak::Variant::Library, zeltrak::Variant::Tool),
                         [](const testing::TestParamInfo<zeltrak::Variant>& info) {
                             return info.param == zeltrak::Variant::Tool ? "Tool" : "Library";
                         });

// The tool's plain classes serve and ask exactly as the socket mechanism does.
TEST(ToolSocketCopy, ServesAndAsksLikeTheSocketMechanism)
{
    testsupport::TempDir dir;
    const std::string path = dir / "tool.sock";
    Trans_Server server;
    server.createServer(path.c_str());
    ASSERT_GE(server.socketFd(), 0);
    ipctest::Recorder recorder;
    std::thread serving([&] { server.readThenWrite(server.any_client_connected(), ipctest::Recorder::echo, &recorder); });
    Trans_Client client(path.c_str());
    char buffer[1025] = "ping";
    EXPECT_EQ(client.writeThenRead(buffer, 1024), 0);
    serving.join();
    EXPECT_STREQ(buffer, "echo:ping");

    // A path where nothing can be created: a server without a socket.
    Trans_Server none;
    none.createServer((dir / "missing/x.sock").c_str());
    EXPECT_LT(none.socketFd(), 0);
    Trans_Client nobody((dir / "missing/x.sock").c_str());
    EXPECT_EQ(nobody.writeThenRead(buffer, 1024), -2);
}

// tryConnectToServer returns nothing: a running server sees the connection,
// a missing one leaves only "cannot connect server" in the log.
TEST(ToolSocketCopy, TryConnectReachesARunningServerAndLogsAMissingOne)
{
    testsupport::TempDir dir;
    testsupport::ScopedRoot root(dir.path());
    testsupport::make_dirs(dir / "tmp");
    const std::string logPath =
        testsupport::relocation_built_in() ? dir / "tmp/zeltrakservice.log" : "/tmp/zeltrakservice.log";
    // Only what this test adds to the log counts.
    const auto logged = [&, from = testsupport::read_file(logPath).size()] {
        const std::string text = testsupport::read_file(logPath);
        return text.size() > from ? text.substr(from) : std::string();
    };
    const std::string path = dir / "probe.sock";
    const std::string refused = "cannot connect server";

    Trans_Server server;
    server.createServer(path.c_str());
    ASSERT_GE(server.socketFd(), 0);
    std::atomic<int> accepted{-1};
    std::thread accepting([&] { accepted = server.any_client_connected(); });
    Trans_Client client(path.c_str());
    client.tryConnectToServer();
    accepting.join();
    EXPECT_GE(accepted.load(), 0);
    if (accepted.load() >= 0)
        close(accepted.load());
    EXPECT_EQ(logged().find(refused), std::string::npos) << logged();

    Trans_Client nobody((dir / "absent.sock").c_str());
    nobody.tryConnectToServer();
    EXPECT_NE(logged().find(refused), std::string::npos) << logged();
}

// A connection nobody is told about is closed: kept open it would leak a
// descriptor for every client, and the client would wait for an answer
// forever.
TEST(ServerThread, ConnectionWithoutAReceiverIsClosed)
{
    testsupport::TempDir dir;
    const std::string path = dir / "unheard.sock";
    const int before = open_descriptors();
    {
        ServerThread thread(path.c_str());
        thread.start();
        for (int i = 0; i < 3; ++i) {
            int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_GE(fd, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            timeval patience{10, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
            ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            // The server may have closed already: no SIGPIPE for this.
            ::send(fd, "hello", 5, MSG_NOSIGNAL);
            char answer[16];
            // End of file (or a reset), not the ten-second time-out.
            const ssize_t n = ::read(fd, answer, sizeof answer);
            EXPECT_TRUE(n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) << n << " errno " << errno;
            ::close(fd);
        }
    }
    EXPECT_EQ(open_descriptors(), before);
}

TEST(ServerThread, FailedSocketDoesNotSpin)
{
    testsupport::TempDir dir;
    const std::string path = dir / "missing-dir/server.sock";
    auto thread = std::make_unique<ServerThread>(path.c_str());
    EXPECT_LT(thread->server()->socketFd(), 0);
    thread->start();
    const double cpuBefore = process_cpu_seconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double used = process_cpu_seconds() - cpuBefore;
    thread.reset();
    // A spinning loop would burn the whole half second.
    EXPECT_LT(used, 0.1);
}

}  // namespace
