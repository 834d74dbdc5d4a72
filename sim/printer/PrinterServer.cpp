// Accept loop of the loopback printer.
#include "PrinterServer.h"

#include "JobReceiver.h"
#include "JobStore.h"
#include "PortFile.h"
#include "StopSignal.h"
#include "TcpListener.h"

#include <cstdio>
#include <unistd.h>

namespace zeltrak::sim {

namespace {

constexpr int kAcceptPollMs = 200;

}  // namespace

int PrinterServer::run()
{
    std::string error;
    JobStore store(m_options.jobDir);
    if (store.prepare(error) != 0) {
        std::fprintf(stderr, "zeltrak-printersim: %s\n", error.c_str());
        return 1;
    }

    TcpListener listener;
    if (listener.listen_on(m_options.address, m_options.port, error) != 0) {
        std::fprintf(stderr, "zeltrak-printersim: cannot listen on %s\n", error.c_str());
        return 1;
    }
    // The port file is written only once connections can be accepted, so a
    // test that waits for it can connect right away.
    if (!m_options.portFile.empty() && write_port_file(m_options.portFile, listener.port(), error) != 0) {
        std::fprintf(stderr, "zeltrak-printersim: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "zeltrak-printersim: listening on %s:%d, jobs go to %s\n",
                 m_options.address.c_str(), listener.port(), m_options.jobDir.c_str());

    int status = 0;
    while (!stop_requested()) {
        int client = listener.accept_client(kAcceptPollMs, error);
        if (client == TcpListener::kNoClient)
            continue;
        if (client < 0) {
            std::fprintf(stderr, "zeltrak-printersim: %s\n", error.c_str());
            status = 1;
            break;
        }

        JobFile job;
        long long bytes = -1;
        if (store.open_next(job, error) == 0)
            bytes = receive_job(client, job, error);
        ::close(client);
        if (bytes < 0 || job.commit(error) != 0) {
            std::fprintf(stderr, "zeltrak-printersim: %s\n", error.c_str());
            status = 1;
            break;
        }
        std::printf("received %s %lld\n", job.name().c_str(), bytes);
    }
    return status;
}

}  // namespace zeltrak::sim
