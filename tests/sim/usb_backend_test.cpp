// The stand-in usb backend: job data to the simulated printer's USB side, device IDs on the side channel.
#include "ChildProcess.h"
#include "Files.h"
#include "PrinterSim.h"
#include "JobBytes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cups/backend.h>
#include <cups/sidechannel.h>

#include <csignal>
#include <map>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#ifndef ZELTRAK_USBBACKEND
#error "ZELTRAK_USBBACKEND must name zeltrak-usbbackend"
#endif

using namespace testsupport;

namespace {

// Loops over partial writes. With SIGPIPE ignored in SetUp, writing to a backend that has gone
// returns -1, and this reports false.
bool write_all(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Each wait for data is capped at 20 s by poll, so a silent backend fails the test instead of
// hanging it. An end of file before size bytes also gives false. A size of 0 succeeds at once with
// empty out, which is how empty answers are read.
bool read_exactly(int fd, std::string& out, size_t size)
{
    out.assign(size, '\0');
    size_t done = 0;
    while (done < size) {
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, 20000) != 1)
            return false;
        ssize_t n = ::read(fd, out.data() + done, size - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

struct Answer {
    // -1 marks a field that no answer has filled yet.
    int command = -1;
    int status = -1;
    std::string data;
};

// One request on the filters' end of the side channel, in the scheduler's
// frame: command, status, 16-bit big-endian length, data.
bool side_channel_request(int fd, cups_sc_command_t command, Answer& answer)
{
    // Four bytes: the command, status 0 and a zero length, with no data.
    const std::string request {static_cast<char>(command), 0, 0, 0};
    std::string head;
    if (!write_all(fd, request) || !read_exactly(fd, head, 4))
        return false;
    // The casts to unsigned char keep bytes above 127 from turning negative.
    answer.command = static_cast<unsigned char>(head[0]);
    answer.status = static_cast<unsigned char>(head[1]);
    // For example, length bytes 0x01 0x02 give 258 data bytes to read.
    const size_t length = static_cast<size_t>(static_cast<unsigned char>(head[2])) << 8 |
                          static_cast<unsigned char>(head[3]);
    return read_exactly(fd, answer.data, length);
}

// The backend as the scheduler runs it: job data on a pipe to its standard
// input, the side channel on CUPS_SC_FD, settings in the environment; its
// standard output and error into dir/backend.err.
class BackendRun {
public:
    BackendRun(const std::string& dir, const std::map<std::string, std::string>& env,
               const std::vector<std::string>& args, bool withSideChannel = true)
    {
        // CLOEXEC keeps the test's end of the pair out of the child. If socketpair fails, no child
        // is started, send returns false and finish returns -1.
        int channel[2] = {-1, -1};
        if (withSideChannel && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)
            return;
        ChildOptions options;
        options.env = env;
        // The two settings are removed from whatever the test process inherited, so only env
        // decides them; the "no printer named" case depends on this.
        options.unsetEnv = {"ZELTRAK_USBSIM_PRINTER", "ZELTRAK_USBSIM_SNMP"};
        options.in = Stream::pipe();
        options.out = Stream::file(dir + "/backend.err");
        options.err = Stream::output();
        if (channel[1] >= 0)
            options.descriptors = {{channel[1], CUPS_SC_FD}};
        // After the backend path, the arguments follow the scheduler's order: job id, user, title,
        // copies, options, then an optional file.
        std::vector<std::string> argv {ZELTRAK_USBBACKEND};
        argv.insert(argv.end(), args.begin(), args.end());
        m_child = std::make_unique<ChildProcess>(argv, options);
        // The parent drops the child's end. Once the backend exits, nothing holds that end open,
        // so reads on m_channel see end of file instead of waiting.
        if (channel[1] >= 0)
            ::close(channel[1]);
        m_channel = channel[0];
    }

    ~BackendRun() { close_channel(); }

    bool send(const std::string& bytes) { return m_child && m_child->write(bytes); }
    int channel() const { return m_channel; }

    // The backend's exit status, once its data and side channel have ended.
    int finish()
    {
        // The channel is closed before waiting. close_channel resets m_channel to -1, so the
        // destructor after finish closes nothing twice.
        close_channel();
        return m_child ? m_child->wait() : -1;
    }

private:
    void close_channel()
    {
        if (m_channel >= 0)
            ::close(m_channel);
        m_channel = -1;
    }

    std::unique_ptr<ChildProcess> m_child;
    int m_channel = -1;
};

class UsbBackend : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A backend that exits early closes the pipes the test writes to.
        std::signal(SIGPIPE, SIG_IGN);
        // All files for one test (socket, port files, device ID, received jobs, backend.err) live
        // under this directory.
        dir = make_temp_dir("usbbackend");
        ASSERT_FALSE(dir.empty());
        socket = dir + "/usb.sock";
        idFile = dir + "/device-id";
    }

    // A printer with its USB side and SNMP agent; its device ID from idFile.
    std::vector<std::string> printer_args() const
    {
        // Port 0 lets the system choose the raw and SNMP ports, which are written to files. The
        // USB side listens on socket, and its jobs are kept under received/usb.
        return {"--port", "0", "--port-file", dir + "/raw.port", "--snmp-port", "0", "--snmp-port-file",
                dir + "/snmp.port", "--usb-socket", socket, "--dir", dir + "/received", "--device-id-file", idFile};
    }

    // The scheduler's settings for a backend that plays this printer.
    std::map<std::string, std::string> env() const
    {
        // The port is read from snmp.port, so the printer must already be running when env() is
        // called; each test builds PrinterSim before BackendRun.
        return {{"ZELTRAK_USBSIM_PRINTER", socket},
                {"ZELTRAK_USBSIM_SNMP", "127.0.0.1:" + std::to_string(PrinterSim::port(dir + "/snmp.port"))}};
    }

    std::string dir;
    std::string socket;
    std::string idFile;
};

// Job 7, one copy, empty options, and no file argument, so the job data comes from standard input.
const std::vector<std::string> kJobArgs {"7", "alice", "sample", "1", ""};

TEST_F(UsbBackend, CopiesTheJobAndAnswersDeviceIdRequestsWhileItRuns)
{
    ASSERT_TRUE(replace_file(idFile, "MFG:Tessaly;MDL:Tessaly Vireo PC520DN;CMD:LHPL,PJL;STS:AAEC;\n"));
    PrinterSim sim(printer_args(), {dir + "/raw.port", dir + "/snmp.port"}, dir);
    ASSERT_TRUE(sim.ok()) << sim.error();
    BackendRun backend(dir, env(), kJobArgs);

    // Bytes a text-minded copy would spoil: zeros, CR LF, all 256 values.
    std::string first("\x1b%-12345X@PJL\r\n\0\0", 17);
    // first is 17 + 256 = 273 bytes, and the 200000-byte second block makes 200273, the size the
    // simulator must report.
    for (int i = 0; i < 256; ++i)
        first.push_back(static_cast<char>(i));
    const std::string second(200000, '\xA5');
    ASSERT_TRUE(backend.send(first));

    Answer answer;
    // The request is made mid-job, while standard input is still open, so the backend must serve
    // the side channel while copying data.
    ASSERT_TRUE(side_channel_request(backend.channel(), CUPS_SC_CMD_GET_DEVICE_ID, answer));
    EXPECT_EQ(answer.command, CUPS_SC_CMD_GET_DEVICE_ID);
    EXPECT_EQ(answer.status, CUPS_SC_STATUS_OK);
    EXPECT_EQ(answer.data, "MFG:Tessaly;MDL:Tessaly Vireo PC520DN;CMD:LHPL,PJL;STS:AAEC;");

    // Asked anew every time: a changed status shows in the next answer.
    ASSERT_TRUE(replace_file(idFile, "MFG:Tessaly;MDL:Tessaly Vireo PC520DN;CMD:LHPL,PJL;STS:AAMC;"));
    ASSERT_TRUE(side_channel_request(backend.channel(), CUPS_SC_CMD_GET_DEVICE_ID, answer));
    EXPECT_EQ(answer.status, CUPS_SC_STATUS_OK);
    EXPECT_EQ(answer.data, "MFG:Tessaly;MDL:Tessaly Vireo PC520DN;CMD:LHPL,PJL;STS:AAMC;");

    // Each of these is echoed with NOT_IMPLEMENTED and no data, and the channel stays usable for
    // the next request.
    for (cups_sc_command_t other : {CUPS_SC_CMD_SOFT_RESET, CUPS_SC_CMD_DRAIN_OUTPUT, CUPS_SC_CMD_GET_BIDI,
                                    CUPS_SC_CMD_GET_STATE, CUPS_SC_CMD_GET_CONNECTED}) {
        ASSERT_TRUE(side_channel_request(backend.channel(), other, answer)) << other;
        EXPECT_EQ(answer.command, other);
        EXPECT_EQ(answer.status, CUPS_SC_STATUS_NOT_IMPLEMENTED) << other;
        EXPECT_EQ(answer.data, "") << other;
    }

    ASSERT_TRUE(backend.send(second));
    EXPECT_EQ(backend.finish(), CUPS_BACKEND_OK) << read_file(dir + "/backend.err");
    const std::string total = std::to_string(first.size() + second.size());
    ASSERT_TRUE(sim.wait_for_line("received usb/job-1.bin " + total)) << sim.out() << sim.err();
    EXPECT_EQ(read_file(dir + "/received/usb/job-1.bin"), first + second);
}

TEST_F(UsbBackend, SendsAFileOncePerCopy)
{
    PrinterSim sim(printer_args(), {dir + "/raw.port", dir + "/snmp.port"}, dir);
    ASSERT_TRUE(sim.ok()) << sim.error();
    const std::string file = dir + "/job.prn";
    ASSERT_TRUE(replace_file(file, std::string("one copy\0\n", 10)));
    // No data goes to standard input. The file argument is read instead, three times for copies
    // "3", and all three copies arrive in one job: 3 x 10 = 30 bytes.
    BackendRun backend(dir, env(), {"8", "alice", "sample", "3", "", file});
    EXPECT_EQ(backend.finish(), CUPS_BACKEND_OK) << read_file(dir + "/backend.err");
    ASSERT_TRUE(sim.wait_for_line("received usb/job-1.bin 30")) << sim.out() << sim.err();
    const std::string copy("one copy\0\n", 10);
    EXPECT_EQ(read_file(dir + "/received/usb/job-1.bin"), copy + copy + copy);
}

TEST_F(UsbBackend, WithoutAnAgentTheDeviceIdRequestFails)
{
    PrinterSim sim(printer_args(), {dir + "/raw.port", dir + "/snmp.port"}, dir);
    ASSERT_TRUE(sim.ok()) << sim.error();
    // A port where nothing answers: the printer's raw TCP port has no UDP twin.
    const std::string quiet = "127.0.0.1:" + std::to_string(PrinterSim::port(dir + "/raw.port"));
    BackendRun backend(dir, {{"ZELTRAK_USBSIM_PRINTER", socket}, {"ZELTRAK_USBSIM_SNMP", quiet}}, kJobArgs);
    Answer answer;
    ASSERT_TRUE(side_channel_request(backend.channel(), CUPS_SC_CMD_GET_DEVICE_ID, answer));
    EXPECT_EQ(answer.status, CUPS_SC_STATUS_IO_ERROR);
    EXPECT_EQ(answer.data, "");
    ASSERT_TRUE(backend.send("data"));
    EXPECT_EQ(backend.finish(), CUPS_BACKEND_OK) << read_file(dir + "/backend.err");
    EXPECT_TRUE(sim.wait_for_line("received usb/job-1.bin 4")) << sim.out() << sim.err();
}

TEST_F(UsbBackend, RefusesJobsItCannotDeliver)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        int status;
    };
    // A missing printer setting or an SNMP address without a port stops the queue. A named socket
    // with no simulator behind it is a failed job. Each case must write an "ERROR: " line.
    const std::vector<Case> cases {
        {"no printer named", {}, CUPS_BACKEND_STOP},
        {"SNMP address without a port", {{"ZELTRAK_USBSIM_PRINTER", socket}, {"ZELTRAK_USBSIM_SNMP", "127.0.0.1"}},
         CUPS_BACKEND_STOP},
        {"no printer listening", {{"ZELTRAK_USBSIM_PRINTER", socket}}, CUPS_BACKEND_FAILED},
    };
    for (const Case& c : cases) {
        BackendRun backend(dir, c.env, kJobArgs);
        // The result is ignored because the backend may already have quit; with SIGPIPE ignored,
        // the write simply fails.
        backend.send("data");
        EXPECT_EQ(backend.finish(), c.status) << c.what << ": " << read_file(dir + "/backend.err");
        EXPECT_NE(read_file(dir + "/backend.err").find("ERROR: "), std::string::npos) << c.what;
    }
}

TEST_F(UsbBackend, ListsTheSchemeWithoutDevices)
{
    // With no arguments and no side channel, the backend runs as a device lister. It must print
    // the usb scheme line without any devices and exit OK.
    BackendRun backend(dir, {}, {}, false);
    EXPECT_EQ(backend.finish(), CUPS_BACKEND_OK);
    EXPECT_EQ(read_file(dir + "/backend.err"), "direct usb \"Unknown\" \"USB stand-in (no USB bus on this machine)\"\n");
}

}  // namespace
