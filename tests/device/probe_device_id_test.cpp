// zeltrak-probe device-id for network printers: by URI, by CUPS queue, and its failures.
#include "Files.h"
#include "NetworkProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using testsupport::RunResult;

namespace {

// The simulator serves this exact ID from a file. On success the probe prints it verbatim followed
// by one newline.
const std::string kId = "MFG:Tessaly;MDL:Tessaly Vireo PC410DN;CMD:LHPL,PJL;STS:ZGRkZA==;";

class ProbeDeviceId : public devicetest::NetworkProbe {
protected:
    ProbeDeviceId() : NetworkProbe("device-id") {}

    // The ID file is written before the simulator starts because it is handed over with
    // --device-id-file. Tests replace the file later to change the answer.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NetworkProbe::SetUp());
        ASSERT_TRUE(testsupport::replace_file(dir + "/id", kId));
        startPrinter({"--device-id-file", dir + "/id"});
    }
};

TEST_F(ProbeDeviceId, PrintsTheIdOfAnyNetworkUriOnOneLine)
{
    for (const std::string uri : {"socket://127.0.0.1:9100", "lpd://127.0.0.1/queue", "ipp://localhost:631/ipp/print"}) {
        RunResult r = probe({"--uri", uri});
        EXPECT_EQ(r.status, 0) << uri << ": " << r.err;
        EXPECT_EQ(r.out, kId + "\n") << uri;
    }
    // Each CR and LF becomes a space so the ID stays on one line: "\r\n" turns into the two spaces
    // expected below.
    ASSERT_TRUE(testsupport::replace_file(dir + "/id", "MFG:Tessaly;\r\nMDL:two lines;"));
    EXPECT_EQ(probe({"--uri", "socket://127.0.0.1"}).out, "MFG:Tessaly;  MDL:two lines;\n");
}

TEST_F(ProbeDeviceId, ReportsTheTransportCodeWhenThereIsNoId)
{
    // With the simulator stopped, the probe exits 1, prints nothing on stdout, and its error names
    // the URI, the SNMP host and the transport's code -1.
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

    // Usage errors all exit 2 with error 64: no arguments, --uri without a value, an unknown
    // option, stray words, and a URI of 269 characters.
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
    // Preloading the resolver wrapper into a sanitized probe is not possible, so the test is
    // skipped there.
    GTEST_SKIP() << "the preloaded resolver would come before the sanitizer runtime";
#endif
    // Debian puts it in the multiarch folder of the machine the probe is built
    // for (a machine with more than one architecture may have several).
    const std::string wrapper = "/usr/lib/" ZELTRAK_MULTIARCH "/libnss_wrapper.so";
    if (!std::filesystem::exists(wrapper))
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
    // LD_PRELOAD is removed straight after the two runs so that no later child process loads the
    // wrapper.
    unsetenv("LD_PRELOAD");
    EXPECT_EQ(dual.status, 0) << dual.err;
    // Success for dual.test shows the probe used its IPv4 address even though IPv6 was listed
    // first.
    EXPECT_EQ(dual.out, kId + "\n");
    EXPECT_EQ(six.status, 1);
    EXPECT_NE(six.err.find("by SNMP at ::1"), std::string::npos) << six.err;
}

TEST_F(ProbeDeviceId, LooksTheQueueUpInCups)
{
    // The known queue must give the same output as the URI form. The unknown queue exits 1 with
    // error 66.
    const QueueRuns r = probeQueues();
    EXPECT_EQ(r.known.status, 0) << r.known.err;
    EXPECT_EQ(r.known.out, kId + "\n");

    EXPECT_EQ(r.unknown.status, 1);
    EXPECT_NE(r.unknown.err.find("error 66: no such CUPS queue"), std::string::npos) << r.unknown.err;
}

}  // namespace
