// zeltrak-probe device-id for network printers: by URI, by CUPS queue, and its failures.
#include "Files.h"
#include "PrinterSim.h"
#include "PrivateCupsd.h"
#include "ProgramRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#ifndef ZELTRAK_PROBE
#error "ZELTRAK_PROBE must name zeltrak-probe"
#endif

using testsupport::PrinterSim;
using testsupport::run;
using testsupport::RunResult;

namespace {

const std::string kId = "MFG:Tessaly;MDL:Tessaly Vireo PC410DN;CMD:LHPL,PJL;STS:ZGRkZA==;";

class ProbeDeviceId : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = testsupport::make_temp_dir("probe");
        ASSERT_FALSE(dir.empty());
        std::filesystem::create_directories(dir + "/root/tmp");
        setenv("ZELTRAK_ROOT", (dir + "/root").c_str(), 1);
        ASSERT_TRUE(testsupport::replace_file(dir + "/id", kId));
        sim = testsupport::start_network_printer(dir, {"--device-id-file", dir + "/id"});
        ASSERT_TRUE(sim->ok()) << sim->error();
    }

    static RunResult probe(std::vector<std::string> args)
    {
        args.insert(args.begin(), {ZELTRAK_PROBE, "device-id"});
        return run(args);
    }

    std::string dir;
    std::unique_ptr<PrinterSim> sim;
};

TEST_F(ProbeDeviceId, PrintsTheIdOfAnyNetworkUriOnOneLine)
{
    for (const std::string uri : {"socket://127.0.0.1:9100", "lpd://127.0.0.1/queue", "ipp://localhost:631/ipp/print"}) {
        RunResult r = probe({"--uri", uri});
        EXPECT_EQ(r.status, 0) << uri << ": " << r.err;
        EXPECT_EQ(r.out, kId + "\n") << uri;
    }
    ASSERT_TRUE(testsupport::replace_file(dir + "/id", "MFG:Tessaly;\r\nMDL:two lines;"));
    EXPECT_EQ(probe({"--uri", "socket://127.0.0.1"}).out, "MFG:Tessaly;  MDL:two lines;\n");
}

TEST_F(ProbeDeviceId, ReportsTheTransportCodeWhenThereIsNoId)
{
    sim->stop();
    RunResult r = probe({"--uri", "socket://127.0.0.1:9100"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("no device ID from socket://127.0.0.1:9100 by SNMP at 127.0.0.1"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("error -1: operation failed"), std::string::npos) << r.err;

    r = probe({"--uri", "socket://no-such-host.invalid"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("does not resolve"), std::string::npos) << r.err;

    for (const std::vector<std::string>& bad :
         {std::vector<std::string> {}, {"--uri"}, {"--url", "socket://127.0.0.1"}, {"a", "b"},
          {"--uri", "socket://" + std::string(260, 'h')}}) {
        r = probe(bad);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("error 64"), std::string::npos) << r.err;
    }
}

TEST_F(ProbeDeviceId, PrefersIpv4ForANameWithBothAddresses)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the preloaded resolver would come before the sanitizer runtime";
#endif
    // Debian puts it in the multiarch folder of the machine (x86-64, arm64).
    std::string wrapper;
    for (const char* arch : {"x86_64-linux-gnu", "aarch64-linux-gnu"}) {
        const std::string candidate = std::string("/usr/lib/") + arch + "/libnss_wrapper.so";
        if (std::filesystem::exists(candidate))
            wrapper = candidate;
    }
    if (wrapper.empty())
        GTEST_SKIP() << "needs libnss-wrapper for a host name of its own";
    // The resolver lists the IPv6 address first; the printer answers only on IPv4.
    {
        std::ofstream hosts(dir + "/hosts");
        hosts << "::1 dual.test\n127.0.0.1 dual.test\n::1 six.test\n";
    }
    setenv("NSS_WRAPPER_HOSTS", (dir + "/hosts").c_str(), 1);
    setenv("NSS_WRAPPER_PASSWD", "/etc/passwd", 1);
    setenv("NSS_WRAPPER_GROUP", "/etc/group", 1);
    setenv("LD_PRELOAD", wrapper.c_str(), 1);
    RunResult dual = probe({"--uri", "socket://dual.test:9100"});
    RunResult six = probe({"--uri", "socket://six.test:9100"});
    unsetenv("LD_PRELOAD");
    EXPECT_EQ(dual.status, 0) << dual.err;
    EXPECT_EQ(dual.out, kId + "\n");
    EXPECT_EQ(six.status, 1);
    EXPECT_NE(six.err.find("by SNMP at ::1"), std::string::npos) << six.err;
}

TEST_F(ProbeDeviceId, LooksTheQueueUpInCups)
{
    testsupport::PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.ok()) << "no private cupsd: " << cupsd.error();
    ASSERT_TRUE(cupsd.addQueue("Net_PC410DN", "socket://127.0.0.1:9100"));
    RunResult r = probe({"Net_PC410DN"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kId + "\n");

    r = probe({"No_Such_Queue"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error 66: no such CUPS queue"), std::string::npos) << r.err;
}

}  // namespace
