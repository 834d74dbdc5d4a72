// The accept loop of a raw port and the handling of each connection on a thread of its own.
#include "RawPort.h"

#include "CommandConnection.h"
#include "ConnectionThreads.h"
#include "DeviceIdSource.h"
#include "JobCheck.h"
#include "JobReceiver.h"
#include "JobStore.h"
#include "Output.h"
#include "StopSignal.h"
#include "StreamKind.h"
#include "TcpListener.h"

#include "PrintJobLog.h"
#include "PrinterCommands.h"

#include <mutex>

namespace zeltrak::sim {

namespace {

// Bounds how long the accept loop goes between looks at the stop flag and the failure record.
constexpr int kAcceptPollMs = 200;

// The head already taken from the socket is written first, so the stored file holds the whole
// stream and not only what followed it.
int store_job(int client, const uint8_t (&head)[kStreamHeadSize], int headSize, JobStore& store,
              DeviceIdSource& status, const std::string& prefix, devicecmd::PrinterCommands& commands,
              std::string& error)
{
    JobFile job;
    if (store.open_next(job, error) != 0 || job.write(reinterpret_cast<const char*>(head), headSize, error) != 0)
        return -1;
    // job_started and job_ended bracket only the receive, so the device ID shows printing while
    // bytes arrive, not during commit or the check.
    status.job_started();
    const long long bytes = receive_job(client, job, error);
    status.job_ended();
    // A failed receive or commit returns -1, which ends the whole raw port; after a failed receive
    // the JobFile destructor removes the part file.
    if (bytes < 0 || job.commit(error) != 0)
        return -1;
    report(prefix + "received " + job.name() + " " + std::to_string(bytes));
    // The job is handed to the command side before it is checked, so a stream with a framing error
    // is passed on as well.
    commands.record_job_file(job.path(), devicecmd::kPortRaw9100);
    const JobCheckResult check = check_job_file(job.path(), job.number());
    // Only a well-formed job adds to the page count in the status record.
    if (check.ok)
        status.add_printed_pages(check.pages);
    report(prefix + check.line);
    return 0;
}

// One connection, from its first bytes to its end. Returns 0, or -1 with
// error when its job cannot be stored.
int serve_connection(int client, JobStore& store, DeviceIdSource& status, const std::string& prefix,
                     devicecmd::PrinterCommands& commands, int firstBytesMs, std::string& error)
{
    uint8_t head[kStreamHeadSize] = {};
    const int headSize = read_stream_head(client, head, firstBytesMs, error);
    // A client silent for firstBytesMs is not a failure: the connection is dropped with a report
    // line and the port keeps serving.
    if (headSize == kHeadTimedOut) {
        report(prefix + "closed an idle connection after " + std::to_string(firstBytesMs) + " ms");
        return 0;
    }
    if (headSize < 0)
        return -1;
    // The head decides the kind: a connection opening with a command packet goes to the command
    // side and is never stored as a job.
    if (classify_stream({head, static_cast<size_t>(headSize)}) == StreamKind::Command) {
        serve_command_connection(client, head, prefix, commands);
        return 0;
    }
    return store_job(client, head, headSize, store, status, prefix, commands, error);
}

// The first failure of any connection, for the accept loop to return.
class FirstFailure {
public:
    // Keeps only the first message; later failures still mark failed but leave that message.
    void set(const std::string& error)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_failed)
            m_error = error;
        m_failed = true;
    }

    bool failed(std::string& error) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failed)
            error = m_error;
        return m_failed;
    }

private:
    mutable std::mutex m_mutex;
    bool m_failed = false;
    std::string m_error;
};

}  // namespace

int serve_raw_port(TcpListener& listener, JobStore& store, DeviceIdSource& status, const std::string& prefix,
                   devicecmd::PrinterCommands& commands, int firstBytesMs, std::string& error)
{
    FirstFailure failure;
    // kMaxRawConnections bounds the connections served at once.
    ConnectionThreads threads(kMaxRawConnections);
    int result = 0;
    while (!stop_requested() && !failure.failed(error)) {
        // With every slot busy the next client waits in the backlog.
        if (!threads.wait_for_slot(kAcceptPollMs))
            continue;
        int client = listener.accept_client(kAcceptPollMs, error);
        if (client == TcpListener::kNoClient)
            continue;
        // A negative value other than kNoClient is an accept failure; error then holds
        // accept_client's message.
        if (client < 0) {
            result = -1;
            break;
        }
        // The lambda captures store, status, prefix, commands and failure by reference; join_all
        // below keeps them alive until every connection thread has ended.
        threads.start(client, [&, firstBytesMs](int fd) {
            std::string e;
            if (serve_connection(fd, store, status, prefix, commands, firstBytesMs, e) != 0) {
                failure.set(e);
                request_stop();  // the other connections end with it
            }
        });
    }
    // The stop flag is shared, so this also ends this port's connections and the other printers.
    if (result != 0)
        request_stop();
    threads.join_all();
    // With an accept failure, short-circuiting leaves error as accept_client set it; otherwise
    // error takes the first connection's message when one failed.
    return result == 0 && !failure.failed(error) ? 0 : -1;
}

}  // namespace zeltrak::sim
