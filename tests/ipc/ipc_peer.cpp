// The other process of the transport tests: a client that checks its answers, or a server.
//
//   ipc_peer client MECH NAME COUNT TAG   sends "TAG-i" for i < COUNT, expects
//                                         "echo:TAG-i"; prints "ok N" or the
//                                         first wrong answer; exit 0 when all
//                                         came back right
//   ipc_peer server MECH NAME COUNT       answers COUNT requests with
//                                         "echo:<request>", printing "ready"
//                                         first and "served N" at the end
// MECH is socket, msg, mem or file.
#include "ipc/TransFile.h"
#include "ipc/TransMem.h"
#include "ipc/TransMsg.h"
#include "ipc/TransSocket.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::unique_ptr<Trans_Virtual_Client> make_client(const std::string& mech, const char* name)
{
    if (mech == "socket")
        return std::make_unique<Trans_Socket_Client>(name);
    if (mech == "msg")
        return std::make_unique<Trans_Msg_Client>(name);
    if (mech == "mem")
        return std::make_unique<Trans_Mem_Client>(name);
    if (mech == "file")
        return std::make_unique<Trans_File_Client>(name);
    return nullptr;
}

std::unique_ptr<Trans_Virtual_Server> make_server(const std::string& mech)
{
    if (mech == "socket")
        return std::make_unique<Trans_Socket_Server>();
    if (mech == "msg")
        return std::make_unique<Trans_Msg_Server>();
    if (mech == "mem")
        return std::make_unique<Trans_Mem_Server>();
    if (mech == "file")
        return std::make_unique<Trans_File_Server>();
    return nullptr;
}

int echo(void*, char* text, int size)
{
    std::string answer = "echo:" + std::string(text, strnlen(text, static_cast<size_t>(size)));
    std::memset(text, 0, static_cast<size_t>(size));
    std::memcpy(text, answer.data(), std::min(answer.size(), static_cast<size_t>(size)));
    return 0;
}

int run_client(const std::string& mech, const char* name, int count, const std::string& tag)
{
    auto client = make_client(mech, name);
    if (!client)
        return 2;
    for (int i = 0; i < count; ++i) {
        const std::string request = tag + "-" + std::to_string(i);
        char buffer[1025] = {};
        std::memcpy(buffer, request.data(), request.size());
        int r = client->writeThenRead(buffer, 1024);
        if (r != 0 || "echo:" + request != buffer) {
            std::printf("wrong %d %s -> %d %s\n", i, request.c_str(), r, buffer);
            return 1;
        }
    }
    std::printf("ok %d\n", count);
    return 0;
}

int run_server(const std::string& mech, const char* name, int count)
{
    auto server = make_server(mech);
    if (!server || server->createServer(name) < 0)
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    int served = 0;
    while (served < count) {
        int connection = server->any_client_connected();
        if (connection < 0)
            continue;
        if (server->readThenWrite(connection, echo, nullptr) >= 0)
            ++served;
    }
    std::printf("served %d\n", served);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "client" && argc == 6)
        return run_client(argv[2], argv[3], std::atoi(argv[4]), argv[5]);
    if (command == "server" && argc == 5)
        return run_server(argv[2], argv[3], std::atoi(argv[4]));
    std::fprintf(stderr, "usage: ipc_peer client MECH NAME COUNT TAG | server MECH NAME COUNT\n");
    return 2;
}
