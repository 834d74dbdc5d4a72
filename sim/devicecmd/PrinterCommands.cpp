// Dispatching command packets to the printer's two command sides and keeping the state file.
#include "PrinterCommands.h"

#include "AuditLogs.h"
#include "AuthorizeCommands.h"
#include "CommandFrame.h"
#include "ListAnswers.h"
#include "PrintJobLog.h"
#include "SettingsCommands.h"
#include "StateFile.h"
#include "Status.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace zeltrak::sim::devicecmd {

namespace {

constexpr uint16_t kAuthorize = 0x0700;

}  // namespace

PrinterCommands::PrinterCommands(std::string stateFile, const std::string& modelName, std::string faultsFile)
    : m_stateFile(std::move(stateFile)), m_state(modelName), m_faults(std::move(faultsFile))
{
    // An empty path keeps the state in memory, and save() then writes nothing.
    if (m_stateFile.empty())
        return;
    std::string error;
    // A missing file counts as success (load_state returns 1), so the first save creates it; a
    // read error is kept in m_error, which also stops every later save.
    if (load_state(m_stateFile, m_state.security, m_state.settings, error) < 0)
        m_error = error;
}

size_t PrinterCommands::request_size(std::span<const uint8_t> head)
{
    return devicecmd::request_size(head);
}

std::vector<uint8_t> PrinterCommands::handleCommand(std::span<const uint8_t> packet, bool* silent)
{
    // Reset first, so a caller that reuses the flag never sees a stale true.
    if (silent)
        *silent = false;
    Request request;
    // Bytes that do not parse as a request get an empty answer with silent false.
    if (!parse_request(packet, request))
        return {};

    std::vector<uint8_t> data;
    uint8_t status = kUnknownCommand;
    {
        // The lock covers the fault check, the handler and the save; the reply is built after it
        // from local copies.
        std::lock_guard<std::mutex> lock(m_mutex);
        const CommandFaults::Verdict verdict = m_faults.before(request.command, request.subCode);
        if (verdict == CommandFaults::Verdict::Silent) {
            if (silent)
                *silent = true;
            return {};
        }
        if (verdict == CommandFaults::Verdict::Refuse) {
            // A refusal fault answers kFaultRefusal without running the handler, so nothing
            // changes.
            status = kFaultRefusal;
        } else if (request.spec) {
            bool changed = false;
            if (request.command == kAuthorize)
                status = handle_authorize(m_state, request, data, changed);
            else
                status = handle_settings(m_state, request, data, changed);
            if (changed)
                save();
            const bool endMark = request.command == kAuthorize && is_end_answer(request.subCode, data);
            // Checked after the handler and the save, so a withheld answer still leaves the
            // command's changes in place.
            if (m_faults.keep_back(request.command, request.subCode, endMark)) {
                if (silent)
                    *silent = true;
                return {};
            }
        }
    }
    return make_reply(request, status, data);
}

void PrinterCommands::record_job(std::span<const uint8_t> job, uint8_t port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const PrintLogEntry entry = print_log_entry(job, port, m_state.security);
    log_print(m_state.security, entry);
    // Page counters grow only for completed jobs; the log entry and the save happen for every job.
    if (entry.result == 1)
        m_state.settings.count_printed_pages(entry.pages);
    save();
}

int PrinterCommands::record_job_file(const std::string& path, uint8_t port)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return -1;
    // Reads the whole file as one job before record_job takes the lock.
    const std::vector<uint8_t> job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    record_job(job, port);
    return 0;
}

SecurityState PrinterCommands::security() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copied under the lock, so the caller gets one consistent state.
    return m_state.security;
}

void PrinterCommands::save()
{
    // A file that could not be read is not overwritten with the factory state.
    if (m_stateFile.empty() || !m_error.empty())
        return;
    std::string error;
    // A failed save is only reported on stderr; the in-memory state stays, and the next change
    // tries again.
    if (save_state(m_stateFile, m_state.security, m_state.settings, error) != 0)
        std::fprintf(stderr, "zeltrak-printersim: state not saved: %s\n", error.c_str());
}

}  // namespace zeltrak::sim::devicecmd
