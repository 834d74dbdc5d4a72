// The network-printer fixture of the zeltrak-probe tests.
#include "NetworkProbe.h"

#include "PrivateCupsd.h"
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>

#ifndef ZELTRAK_PROBE
#error "ZELTRAK_PROBE must name zeltrak-probe"
#endif

namespace devicetest {

void NetworkProbe::SetUp()
{
    // The directory name carries the subcommand, and the test fails at once when no directory
    // could be made.
    dir = testsupport::make_temp_dir("probe-" + m_subcommand);
    ASSERT_FALSE(dir.empty());
    std::filesystem::create_directories(dir + "/root/tmp");
    // The private root goes into the environment for the zeltrak-probe runs that follow; its tmp
    // exists in advance.
    setenv("ZELTRAK_ROOT", (dir + "/root").c_str(), 1);
}

void NetworkProbe::startPrinter(const std::vector<std::string>& more)
{
    sim = testsupport::start_network_printer(dir, more);
    ASSERT_TRUE(sim->ok()) << sim->error();
}

testsupport::RunResult NetworkProbe::probe(std::vector<std::string> args) const
{
    // The program path and subcommand go in front of the caller's arguments.
    args.insert(args.begin(), {ZELTRAK_PROBE, m_subcommand});
    return testsupport::run(args);
}

NetworkProbe::QueueRuns NetworkProbe::probeQueues() const
{
    testsupport::PrivateCupsd cupsd;
    // Without a scheduler holding the queue the test fails, and both results stay
    // default-constructed.
    if (!cupsd.ok() || !cupsd.addQueue("Net_PC410DN", "socket://127.0.0.1:9100")) {
        ADD_FAILURE() << "no private cupsd with the queue: " << cupsd.error();
        return {};
    }
    // Both probes run while cupsd is still alive; it stops when the function returns.
    return {probe({"Net_PC410DN"}), probe({"No_Such_Queue"})};
}

}  // namespace devicetest
