// A test bench of the Printer Application.
#include "PappBench.h"

#include "Files.h"
#include "Waiting.h"

#include <regex>

namespace zeltrak::test {

// Makes the simulator's folder, starts the simulated printer, and only then starts the server and
// adds the printer, since the device URI needs the simulator's port. Returns the first failure,
// prefixed by the step that failed.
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
    testsupport::RunResult added = server->command("add", {"-d", printer, "-m", driver, "-v", deviceUri});
    if (added.status != 0)
        return "add: " + added.out + added.err;
    return {};
}

std::string PappBench::startUsb(const std::string& driver, testsupport::Device device)
{
    // Assigned before sim and server, which are declared after it and so are destroyed before it.
    usb = std::make_unique<testsupport::UsbBench>();
    testsupport::make_dirs(dir / "sim");
    const std::string socket = dir / "sim/usb.sock";
    sim = testsupport::start_network_printer(dir / "sim", {"--usb-socket", socket});
    if (!sim->ok())
        return "printer: " + sim->error();
    // The simulator listens on this socket as the device's printer, so the bus must be described
    // only after the simulator is up.
    device.printer = socket;
    usb->describe({device});
    std::string product = device.product;
    // Spaces in the product name become "%20": "Vireo PC410" gives "Vireo%20PC410". The search
    // goes on from the '%' it just wrote.
    for (size_t at = product.find(' '); at != std::string::npos; at = product.find(' ', at))
        product.replace(at, 1, "%20");
    deviceUri = "usb://" + device.manufacturer + "/" + product + "?serial=" + device.serial;
    server = std::make_unique<PappServer>(dir / "app", root.path(), std::vector<std::string>{},
                                          std::map<std::string, std::string>{{"LD_LIBRARY_PATH", ZELTRAK_USB_EMULATION_DIR}});
    if (!server->ok())
        return "server: " + server->log();
    // With no driver the server is up but the bench has no printer.
    if (driver.empty())
        return {};
    testsupport::RunResult added = server->command("add", {"-d", printer, "-m", driver, "-v", deviceUri});
    if (added.status != 0)
        return "add: " + added.out + added.err;
    return {};
}

testsupport::RunResult PappBench::submit(const std::string& file, const std::vector<std::string>& options) const
{
    // Each extra option gets its own "-o", and the file comes last.
    std::vector<std::string> args{"-d", printer, "-o", "job-name=doc"};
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
    // The URI goes before the last argument, so that must be the test file: {"-t", test} runs
    // "ipptool -T 20 -t <uri> test".
    argv.insert(argv.end() - 1, server->printerUri(printer));
    return testsupport::run(argv);
}

std::string PappBench::receivedJob(int n) const
{
    // The USB side keeps its jobs apart and names them so.
    const std::string side = usb ? "usb: " : "";
    // The file is read only after the simulator has printed this line.
    const std::string done = side + "job " + std::to_string(n) + ": ";
    if (!testsupport::wait_until([&] { return sim->out().find(done) != std::string::npos; },
                                 std::chrono::seconds(60)))
        return {};
    return testsupport::read_file(dir / ("sim/jobs/" + std::string(usb ? "usb/" : "") + "job-" + std::to_string(n) + ".bin"));
}

std::string withoutClock(const std::string& stream)
{
    // Keeps the "DATE:" or "TIME:" prefix and drops the value up to the next CR.
    static const std::regex kClock("(@PJL SET JOBATTR=(DATE|TIME):)[^\r]*");
    return std::regex_replace(stream, kClock, "$1");
}

std::string jobAttribute(const std::string& stream, const std::string& name)
{
    const std::string key = "@PJL SET JOBATTR=" + name + ":";
    size_t at = stream.find(key);
    if (at == std::string::npos)
        return {};
    at += key.size();
    // Only the first match counts; with no CR after it, the value runs to the end of the stream.
    return stream.substr(at, stream.find('\r', at) - at);
}

}  // namespace zeltrak::test
