// A test bench of the Printer Application.
#include "PappBench.h"

#include "Files.h"
#include "Waiting.h"

namespace zeltrak::test {

std::string PappBench::start(const std::string& driver, const std::vector<std::string>& simArgs)
{
    testsupport::make_dirs(dir / "sim");
    sim = testsupport::start_network_printer(dir / "sim", simArgs);
    if (!sim->ok())
        return "printer: " + sim->error();
    deviceUri = "socket://127.0.0.1:" + std::to_string(sim->port());
    server = std::make_unique<PappServer>(dir / "app", root.path());
    if (!server->ok())
        return "server: " + server->log();
    testsupport::RunResult added = server->command("add", {"-d", "p", "-m", driver, "-v", deviceUri});
    if (added.status != 0)
        return "add: " + added.out + added.err;
    return {};
}

testsupport::RunResult PappBench::submit(const std::string& file, const std::vector<std::string>& options) const
{
    std::vector<std::string> args{"-d", "p", "-o", "job-name=doc"};
    for (const std::string& o : options) {
        args.push_back("-o");
        args.push_back(o);
    }
    args.push_back(file);
    return server->command("submit", args);
}

testsupport::RunResult PappBench::ipptool(const std::vector<std::string>& args) const
{
    std::vector<std::string> argv{"ipptool", "-T", "20"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end() - 1, server->printerUri("p"));
    return testsupport::run(argv);
}

std::string PappBench::receivedJob(int n) const
{
    const std::string done = "job " + std::to_string(n) + ": ";
    if (!testsupport::wait_until([&] { return sim->out().find(done) != std::string::npos; },
                                 std::chrono::seconds(60)))
        return {};
    return testsupport::read_file(dir / ("sim/jobs/job-" + std::to_string(n) + ".bin"));
}

}  // namespace zeltrak::test
