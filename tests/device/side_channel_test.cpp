// cups_usb_getDeviceID against a backend stand-in on the CUPS side channel.
#include "common/Log.h"
#include "common/Variant.h"
#include "device/CupsSideChannel.h"

#include <gtest/gtest.h>

#include <cups/sidechannel.h>

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The filter's end of the side channel is descriptor 4 (CUPS_SC_FD), the
// backend's the other end of a socket pair. The backend runs in a child
// process and answers one request with the given status and text using
// libcups's own side-channel calls.
class SideChannel {
public:
    // If socketpair fails nothing is started: m_pid stays -1 and the destructor reaps no child.
    SideChannel(cups_sc_status_t status, const std::string& answer)
    {
        int pair[2];
        if (socketpair(AF_LOCAL, SOCK_STREAM, 0, pair) != 0)
            return;
        // The child plays the backend: with pair[1] on CUPS_SC_FD, libcups's side-channel calls in
        // it read the request and write the answer over the pair; it exits 2 unless a
        // GET_DEVICE_ID request arrives within five seconds.
        m_pid = fork();
        if (m_pid == 0) {
            dup2(pair[1], CUPS_SC_FD);
            cups_sc_command_t command;
            cups_sc_status_t requestStatus;
            char data[2048];
            int len = sizeof data;
            if (cupsSideChannelRead(&command, &requestStatus, data, &len, 5.0) != 0 ||
                command != CUPS_SC_CMD_GET_DEVICE_ID)
                _exit(2);
            cupsSideChannelWrite(command, status, answer.data(), static_cast<int>(answer.size()), 5.0);
            // _exit skips atexit handlers and stdio flushing, so the forked copy of the test
            // process does not run them a second time.
            _exit(0);
        }
        // The parent keeps only pair[0]; the child alone holds the backend's end.
        close(pair[1]);
        // The filter side must sit on CUPS_SC_FD, so any descriptor already there is saved with
        // dup and restored by the destructor; if pair[0] already is that descriptor, nothing is
        // moved.
        if (pair[0] != CUPS_SC_FD) {
            m_saved = dup(CUPS_SC_FD);
            dup2(pair[0], CUPS_SC_FD);
            close(pair[0]);
        }
    }
    // Restores or closes CUPS_SC_FD first and then waits for the child, so no part of one test's
    // channel is left for the next and no zombie remains.
    ~SideChannel()
    {
        if (m_saved >= 0) {
            dup2(m_saved, CUPS_SC_FD);
            close(m_saved);
        } else {
            close(CUPS_SC_FD);
        }
        if (m_pid > 0) {
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }

private:
    pid_t m_pid = -1;
    int m_saved = -1;
};

class SideChannelTest : public testing::Test {
protected:
    void SetUp() override
    {
        zeltrak::set_variant(zeltrak::Variant::Library);
        // mkstemp makes a unique empty file that the code under test writes its log into.
        char pattern[] = "/tmp/zeltrak-sc-XXXXXX";
        int fd = mkstemp(pattern);
        close(fd);
        m_log = pattern;
        unsetenv("ZELTRAK_ROOT");
        // log_file keeps a pointer into m_log, so m_log must not change while the code under test
        // may still log.
        log_file = m_log.c_str();
    }
    void TearDown() override
    {
        // A test switches the process-wide variant to Tool; setting Library back keeps that from
        // leaking into later tests.
        zeltrak::set_variant(zeltrak::Variant::Library);
        unlink(m_log.c_str());
    }
    // Reads the whole log; a file that cannot be opened yields an empty string.
    std::string logText() const
    {
        FILE* f = fopen(m_log.c_str(), "r");
        std::string text;
        char buf[512];
        size_t n;
        while (f && (n = fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        if (f)
            fclose(f);
        return text;
    }
    std::string m_log;
};

const std::string kId = "MFG:Tessaly;MDL:Vireo PC520DN;CMD:PJL;STS:AAAA;";

TEST_F(SideChannelTest, DeviceIdFromTheBackend)
{
    char out[256];
    {
        // The backend lives in its own block, so its destructor restores the descriptor and reaps
        // the child before out and the log are checked.
        SideChannel backend(CUPS_SC_STATUS_OK, kId);
        EXPECT_EQ(cups_usb_getDeviceID(out, sizeof out), 0);
    }
    EXPECT_EQ(std::string(out), kId);
    const std::string log = logText();
    // The library variant logs the request and then the answer with its length.
    EXPECT_NE(log.find("---:filterlib cups: get device id\n"), std::string::npos) << log;
    EXPECT_NE(log.find("---:filterlib cups: get device id " + std::to_string(kId.size()) + ": " + kId + "\n"),
              std::string::npos)
        << log;
}

TEST_F(SideChannelTest, RefusedEmptyOrTooLongAnswersFail)
{
    // Each failing case must leave this text in place; with 16 bytes, 15 characters and the
    // terminator fit.
    char out[16] = "untouched";
    {
        SideChannel backend(CUPS_SC_STATUS_NOT_IMPLEMENTED, "");
        EXPECT_EQ(cups_usb_getDeviceID(out, sizeof out), -1);
    }
    {
        SideChannel backend(CUPS_SC_STATUS_OK, "");
        EXPECT_EQ(cups_usb_getDeviceID(out, sizeof out), -1);
    }
    {
        SideChannel backend(CUPS_SC_STATUS_OK, kId);  // longer than out
        EXPECT_EQ(cups_usb_getDeviceID(out, sizeof out), -1);
    }
    EXPECT_STREQ(out, "untouched");
    {
        SideChannel backend(CUPS_SC_STATUS_OK, std::string(15, 'x'));  // exactly what fits
        EXPECT_EQ(cups_usb_getDeviceID(out, sizeof out), 0);
    }
    EXPECT_EQ(std::string(out), std::string(15, 'x'));
}

TEST_F(SideChannelTest, ToolReadsIntoTheCallersBufferQuietly)
{
    // In the tool variant the call logs nothing, and a failure empties the caller's buffer instead
    // of leaving it as it was.
    zeltrak::set_variant(zeltrak::Variant::Tool);
    log_file = m_log.c_str();
    // log_init runs after log_file names the temporary log, so anything the tool logged would show
    // in logText.
    ASSERT_EQ(log_init(), 0);
    char out[256];
    {
        SideChannel backend(CUPS_SC_STATUS_OK, kId);
        EXPECT_EQ(cups_usb_getDeviceID(out, sizeof out), 0);
    }
    EXPECT_EQ(std::string(out), kId);
    {
        SideChannel backend(CUPS_SC_STATUS_IO_ERROR, "");
        EXPECT_EQ(cups_usb_getDeviceID(out, sizeof out), -1);
    }
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(logText(), "");
}

}  // namespace
