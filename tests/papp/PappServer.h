// zeltrak-printer-app as a user-level server for a test: loopback only, its
// state, spool, log and local socket in a folder of the test.
#pragma once

#include "ChildProcess.h"
#include "ProgramRun.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zeltrak::test {

class PappServer {
public:
    // Starts the server with its files in `dir` and the filter's fixed paths
    // under `root` (the colour engine), and waits until it answers. Check ok().
    // `env` is added to the environment of the server and of every command.
    PappServer(const std::string& dir, const std::string& root, std::vector<std::string> serverOptions = {},
               const std::map<std::string, std::string>& env = {});
    ~PappServer();
    PappServer(const PappServer&) = delete;
    PappServer& operator=(const PappServer&) = delete;

    bool ok() const { return m_ok; }
    std::string log() const;

    // Runs a sub-command of the program against this server (add, submit,
    // printers, ...): its arguments after the sub-command's name.
    testsupport::RunResult command(const std::string& subcommand, const std::vector<std::string>& args) const;

    // The TCP port it listens on, 0 when unknown.
    int port() const { return m_port; }
    // The printer's IPP URI on that port.
    std::string printerUri(const std::string& printer) const;

    // The environment every run of the program gets.
    const std::map<std::string, std::string>& env() const { return m_env; }

private:
    std::string m_dir;
    std::map<std::string, std::string> m_env;
    std::unique_ptr<testsupport::ChildProcess> m_process;
    bool m_ok = false;
    int m_port = 0;
};

}  // namespace zeltrak::test
