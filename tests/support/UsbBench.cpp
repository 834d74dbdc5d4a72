// Setting up the emulated bus, the private root and the simulated printer for a USB test.
#include "UsbBench.h"

#include "common/Log.h"
#include "common/SystemPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef ZELTRAK_PRINTERSIM
#error "ZELTRAK_PRINTERSIM must name the simulated printer"
#endif
#ifndef ZELTRAK_PROBE
#error "ZELTRAK_PROBE must name zeltrak-probe"
#endif

namespace usbtest {

namespace {

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

}  // namespace

std::string Device::to_line() const
{
    std::ostringstream line;
    line << "device bus=" << bus << " address=" << address << " vid=" << vid << " pid=" << pid
         << " serial=" << quoted(serial) << " manufacturer=" << quoted(manufacturer)
         << " product=" << quoted(product) << " device-id=" << quoted(deviceId);
    if (!printer.empty())
        line << " printer=" << quoted(printer);
    if (!faults.empty())
        line << " faults=" << faults;
    return line.str();
}

UsbBench::UsbBench() : m_root(m_dir.path())
{
    testsupport::make_dirs(m_dir / "tmp");
    if (const char* old = std::getenv("ZELTRAK_USB_EMULATION")) {
        m_hadEmulation = true;
        m_oldEmulation = old;
    }
    setenv("ZELTRAK_USB_EMULATION", (m_dir / "bus.txt").c_str(), 1);
    describe({});
}

UsbBench::~UsbBench()
{
    if (m_printer > 0) {
        kill(m_printer, SIGTERM);
        int status = 0;
        waitpid(m_printer, &status, 0);
    }
    if (m_hadEmulation)
        setenv("ZELTRAK_USB_EMULATION", m_oldEmulation.c_str(), 1);
    else
        unsetenv("ZELTRAK_USB_EMULATION");
}

void UsbBench::describe(const std::vector<Device>& devices)
{
    std::string text = "log " + (m_dir / "usb-calls.log") + "\n";
    for (const Device& d : devices)
        text += d.to_line() + "\n";
    // A new file each time: the emulation notices the change by its identity.
    const std::string temp = m_dir / ("bus.txt." + std::to_string(++m_generation));
    testsupport::write_file(temp, text);
    ASSERT_EQ(rename(temp.c_str(), (m_dir / "bus.txt").c_str()), 0);
}

std::string UsbBench::path(const char* fixedPath) const
{
    // What the library makes of it in a build that relocates fixed paths.
    return m_dir.path() + fixedPath;
}

std::vector<std::string> UsbBench::calls() const
{
    return testsupport::split_lines(testsupport::read_file(m_dir / "usb-calls.log"));
}

std::string UsbBench::libraryLog() const
{
    return testsupport::read_file(path(zeltrak::paths::kLibraryLog));
}

int UsbBench::findCall(const std::vector<std::string>& fragments, int from) const
{
    const std::vector<std::string> lines = calls();
    for (int i = from < 0 ? 0 : from; i < static_cast<int>(lines.size()); ++i) {
        bool all = true;
        for (const std::string& f : fragments)
            all = all && lines[static_cast<size_t>(i)].find(f) != std::string::npos;
        if (all)
            return i;
    }
    return -1;
}

std::string UsbBench::markerText() const
{
    return testsupport::read_file(path(zeltrak::paths::kDeviceInUseMarker));
}

void UsbBench::startPrinter()
{
    const std::string portFile = m_dir / "printer.port";
    m_printer = fork();
    if (m_printer == 0) {
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        execl(ZELTRAK_PRINTERSIM, ZELTRAK_PRINTERSIM, "--port", "0", "--port-file", portFile.c_str(), "--dir",
              jobDir().c_str(), "--usb-socket", printerSocket().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The port file appears once both sides accept connections.
    ASSERT_TRUE(testsupport::wait_until([&] { return testsupport::exists(portFile); }));
}

std::string probe_program()
{
    return ZELTRAK_PROBE;
}

}  // namespace usbtest
