// The accept loop of a raw port and the handling of each connection.
#include "RawPort.h"

#include "CommandConnection.h"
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

#include <unistd.h>

namespace zeltrak::sim {

namespace {

constexpr int kAcceptPollMs = 200;

int store_job(int client, const uint8_t (&head)[kStreamHeadSize], int headSize, JobStore& store,
              DeviceIdSource& status, const std::string& prefix, devicecmd::PrinterCommands& commands,
              std::string& error)
{
    JobFile job;
    if (store.open_next(job, error) != 0 || job.write(reinterpret_cast<const char*>(head), headSize, error) != 0)
        return -1;
    status.set_printing(true);
    const long long bytes = receive_job(client, job, error);
    status.set_printing(false);
    if (bytes < 0 || job.commit(error) != 0)
        return -1;
    report(prefix + "received " + job.name() + " " + std::to_string(bytes));
    commands.record_job_file(job.path(), devicecmd::kPortRaw9100);
    const JobCheckResult check = check_job_file(job.path(), job.number());
    if (check.ok)
        status.add_printed_pages(check.pages);
    report(prefix + check.line);
    return 0;
}

}  // namespace

int serve_raw_port(TcpListener& listener, JobStore& store, DeviceIdSource& status, const std::string& prefix,
                   devicecmd::PrinterCommands& commands, std::string& error)
{
    while (!stop_requested()) {
        int client = listener.accept_client(kAcceptPollMs, error);
        if (client == TcpListener::kNoClient)
            continue;
        if (client < 0)
            return -1;
        uint8_t head[kStreamHeadSize] = {};
        int headSize = read_stream_head(client, head, error);
        int r = 0;
        if (headSize < 0)
            r = -1;
        else if (classify_stream({head, static_cast<size_t>(headSize)}) == StreamKind::Command)
            serve_command_connection(client, head, prefix, commands);
        else
            r = store_job(client, head, headSize, store, status, prefix, commands, error);
        ::close(client);
        if (r != 0)
            return -1;
    }
    return 0;
}

}  // namespace zeltrak::sim
