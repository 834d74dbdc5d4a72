// A transport server serving on a thread of the test, and the names each mechanism needs.
#pragma once

#include "ipc/TransVirtual.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ipctest {

// The requests a serving loop received; answers "echo:<request>" unless told
// to decline.
struct Recorder {
    std::atomic<int> calls{0};
    std::atomic<bool> decline{false};
    std::mutex mutex;
    std::vector<std::string> requests;
    std::vector<int> sizes;

    static int echo(void* self, char* text, int size);
};

// Runs the serving loop of a server on its own thread until stopped: for
// the socket mechanism by a connection to itself, for the others by
// destroying the server (its destructor makes the waiting call return -1).
class ServingLoop {
public:
    ServingLoop(std::unique_ptr<Trans_Virtual_Server> server, std::string mechanism);
    ~ServingLoop();
    ServingLoop(const ServingLoop&) = delete;
    ServingLoop& operator=(const ServingLoop&) = delete;

    Recorder& recorder() { return m_recorder; }
    // How often any_client_connected returned -1 (a probe, say).
    int refusals() const { return m_refusals.load(); }
    void stop();

private:
    std::unique_ptr<Trans_Virtual_Server> m_server;
    std::string m_mechanism;
    Recorder m_recorder;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_refusals{0};
    std::thread m_thread;
};

std::unique_ptr<Trans_Virtual_Server> make_server(const std::string& mechanism);
std::unique_ptr<Trans_Virtual_Client> make_client(const std::string& mechanism, const std::string& name);

// Sends one request through a client of the mechanism; the answer ("" when
// none) and the result.
std::string ask(Trans_Virtual_Client& client, const std::string& request, int* result = nullptr);

}  // namespace ipctest
