// zeltrak-probe against one simulated network printer, with the fixed paths under a private root.
#pragma once

#include "PrinterSim.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace devicetest {

class NetworkProbe : public ::testing::Test {
protected:
    // The tests of one subcommand of zeltrak-probe ("device-id", "status").
    explicit NetworkProbe(std::string subcommand) : m_subcommand(std::move(subcommand)) {}

    // A fresh dir holding the private root.
    void SetUp() override;
    // Starts the printer with these arguments more; the test fails when it
    // does not start.
    void startPrinter(const std::vector<std::string>& more);

    // zeltrak-probe SUBCOMMAND args.
    testsupport::RunResult probe(std::vector<std::string> args) const;

    // Probes by queue name with a private scheduler: "Net_PC410DN", a queue
    // leading to this printer, and "No_Such_Queue", which it does not have.
    struct QueueRuns {
        testsupport::RunResult known;
        testsupport::RunResult unknown;
    };
    QueueRuns probeQueues() const;

    std::string dir;
    std::unique_ptr<testsupport::PrinterSim> sim;

private:
    std::string m_subcommand;
};

}  // namespace devicetest
