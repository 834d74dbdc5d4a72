// zeltrak-printer-app as a user-level server for a test.
#include "PappServer.h"

#include "Files.h"
#include "Waiting.h"

#include <cstdlib>

namespace zeltrak::test {

PappServer::PappServer(const std::string& dir, const std::string& root, std::vector<std::string> serverOptions,
                       const std::map<std::string, std::string>& env)
    : m_dir(dir)
{
    testsupport::make_dirs(dir + "/spool");
    // The server's local socket lives where SNAP_COMMON says when the
    // program runs as root, so each test has its own.
    m_env = {{"ZELTRAK_ROOT", root}, {"TMPDIR", root + "/tmp"}, {"SNAP_COMMON", dir}};
    m_env.insert(env.begin(), env.end());
    std::vector<std::string> argv{ZELTRAK_PRINTER_APP, "server", "-o", "spool-directory=" + dir + "/spool",
                                  "-o", "log-file=" + dir + "/server.log", "-o", "log-level=debug",
                                  "-o", "server-port=0"};
    for (const std::string& o : serverOptions) {
        argv.push_back("-o");
        argv.push_back(o);
    }
    testsupport::ChildOptions options = testsupport::output_to_files(dir + "/server.out", dir + "/server.err");
    options.env = m_env;
    m_process = std::make_unique<testsupport::ChildProcess>(argv, options);
    if (!m_process->started())
        return;
    // A sub-command that finds no server starts one of its own, so none
    // runs before this one listens.
    m_ok = testsupport::wait_until([&] {
        if (!m_process->running())
            return true;
        return testsupport::read_file(dir + "/server.log").find("Starting system.") != std::string::npos;
    }, std::chrono::seconds(20)) && m_process->running();
    // Read now: the server rotates its log once it grows.
    const std::string log = testsupport::read_file(dir + "/server.log");
    const std::string key = "Listening for connections on 'localhost:";
    const size_t at = log.find(key);
    if (at != std::string::npos)
        m_port = std::atoi(log.c_str() + at + key.size());
}

PappServer::~PappServer()
{
    if (m_process && m_process->running())
        m_process->stop();
}

std::string PappServer::log() const
{
    return testsupport::read_file(m_dir + "/server.log") + testsupport::read_file(m_dir + "/server.err");
}

std::string PappServer::printerUri(const std::string& printer) const
{
    return "ipp://localhost:" + std::to_string(port()) + "/ipp/print/" + printer;
}

testsupport::RunResult PappServer::command(const std::string& subcommand, const std::vector<std::string>& args) const
{
    std::vector<std::string> argv{ZELTRAK_PRINTER_APP, subcommand};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::RunOptions options;
    options.env = m_env;
    options.timeout = std::chrono::seconds(60);
    return testsupport::run(argv, options);
}

}  // namespace zeltrak::test
