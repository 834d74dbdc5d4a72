// Setting up the emulated bus, the private root and the simulated printer for a USB test.
#include "UsbBench.h"

#include "common/SystemPaths.h"

#include "Files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sstream>

namespace testsupport {

namespace {

// Wraps text in double quotes and puts a backslash before any quote or backslash, so a value with
// spaces stays one field; a"b becomes "a\"b".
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

// Builds one space-separated line of key=value pairs with numbers in decimal (the default vid
// 0x3A1B is written as 14875) and strings quoted; printer is added only when set, and faults only
// when set and unquoted.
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

// m_root can take m_dir's path because m_dir is declared first, and members are initialised in
// declaration order.
UsbBench::UsbBench() : m_root(m_dir.path())
{
    make_dirs(m_dir / "tmp");
    if (const char* old = std::getenv("ZELTRAK_USB_EMULATION")) {
        m_hadEmulation = true;
        m_oldEmulation = old;
    }
    setenv("ZELTRAK_USB_EMULATION", (m_dir / "bus.txt").c_str(), 1);
    // An empty bus is described at once, so the emulation finds a file from the start that holds
    // only the log line.
    describe({});
}

UsbBench::~UsbBench()
{
    // The printer simulator is stopped before the emulation variable is restored.
    m_printer.reset();
    if (m_hadEmulation)
        setenv("ZELTRAK_USB_EMULATION", m_oldEmulation.c_str(), 1);
    else
        unsetenv("ZELTRAK_USB_EMULATION");
}

void UsbBench::describe(const std::vector<Device>& devices)
{
    // Every description begins with the log directive, so the emulation keeps writing to the same
    // call log across rewrites.
    std::string text = "log " + (m_dir / "usb-calls.log") + "\n";
    for (const Device& d : devices)
        text += d.to_line() + "\n";
    // A new file each time: the emulation notices the change by its identity.
    const std::string temp = m_dir / ("bus.txt." + std::to_string(++m_generation));
    // The text is written under a generation-numbered name and then renamed over bus.txt, so a
    // reader never sees a half-written file.
    write_file(temp, text);
    // ASSERT_EQ fails the test and returns from this function when the rename fails.
    ASSERT_EQ(rename(temp.c_str(), (m_dir / "bus.txt").c_str()), 0);
}

// Plain concatenation, so fixedPath must begin with a slash: root /tmp/zeltrak-test-ab12cd and
// "/var/x" give /tmp/zeltrak-test-ab12cd/var/x.
std::string UsbBench::path(const char* fixedPath) const
{
    // What the library makes of it in a build that relocates fixed paths.
    return m_dir.path() + fixedPath;
}

std::vector<std::string> UsbBench::calls() const
{
    return split_lines(read_file(m_dir / "usb-calls.log"));
}

std::string UsbBench::libraryLog() const
{
    return read_file(path(zeltrak::paths::kLibraryLog));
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
    return read_file(path(zeltrak::paths::kDeviceInUseMarker));
}

void UsbBench::startPrinter(const std::vector<std::string>& more)
{
    const std::string portFile = m_dir / "printer.port";
    // The simulator's job directory and USB socket are the bench's own paths, so jobDir() and
    // printerSocket() name what it uses.
    std::vector<std::string> args{"--port", "0", "--port-file", portFile, "--dir", jobDir(), "--usb-socket",
                                  printerSocket()};
    args.insert(args.end(), more.begin(), more.end());
    // The port file appears once every side accepts connections.
    m_printer = std::make_unique<PrinterSim>(args, std::vector<std::string>{portFile}, m_dir.path());
    // On failure, ASSERT_TRUE ends the test and returns from here, leaving m_printer set but not
    // ok.
    ASSERT_TRUE(m_printer->ok()) << m_printer->error();
}

void UsbBench::plugInPrinter(Device device, const std::vector<std::string>& more)
{
    startPrinter(more);
    // The device is taken by value, so wiring its printer field to the socket leaves the caller's
    // Device unchanged.
    device.printer = printerSocket();
    describe({device});
}

bool usb_emulation_loaded()
{
    // RTLD_DEFAULT searches every object already loaded, so a non-null result means one of them
    // exports zeltrak_usb_emulation.
    return dlsym(RTLD_DEFAULT, "zeltrak_usb_emulation") != nullptr;
}

}  // namespace testsupport
