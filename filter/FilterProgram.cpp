// The CUPS filter program around a job: start-up, the filter hook, the end step.
#include "FilterProgram.h"

#include "FilterJob.h"
#include "JobEnvironment.h"
#include "JobOutput.h"
#include "KeepAlive.h"
#include "RuntimeLibraries.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace zeltrak::filter {

namespace {

void cancelHandler(int)
{
    static const char msg[] = "INFO: Ready to print - Job canceled.\n";
    ssize_t ignored = ::write(STDERR_FILENO, msg, sizeof msg - 1);
    (void)ignored;
    Canceled = 1;
}

void copyText(char* dst, size_t size, const std::string& src)
{
    std::snprintf(dst, size, "%s", src.c_str());
}

// What the program holds for the job; released in the order of the end
// step when it goes out of scope.
struct Program {
    RuntimeLibraries libs;
    std::unique_ptr<JobOutput> out;
    std::unique_ptr<KeepAlive> keepAlive;
    int rasterFd = -1;
    bool ownsRasterFd = false;
    filterlib_struct hookRecord{};

    ~Program()
    {
        keepAlive.reset();
        if (out)
            out->flush();
        if (ownsRasterFd && rasterFd > 0)
            ::close(rasterFd);
        libs.engine.unload();
        if (libs.filterlib_exit)
            libs.filterlib_exit();
        libs.unloadAll();
    }

    // Start-up up to the page loop; `finished` is set when the job reached
    // its end step (even with an error status).
    int run(int argc, char* argv[], const FilterStreams& streams, bool& finished);
};

int Program::run(int argc, char* argv[], const FilterStreams& streams, bool& finished)
{
    std::signal(SIGPIPE, SIG_IGN);
    if (!libs.InitDllInterface())
        return 1;

    JobEnvironment env;
    const bool argsOk = readProcessEnvironment(argc, argv, env);
    out = std::make_unique<JobOutput>(STDOUT_FILENO, streams.output);
    keepAlive = std::make_unique<KeepAlive>(*out, env.keepAlivePeriod);
    setvbuf(stderr, nullptr, _IONBF, 0);

    if (!argsOk)
        return 1;
    if (streams.rasterFd >= 0) {
        rasterFd = streams.rasterFd;
    } else if (!env.rasterFile.empty()) {
        rasterFd = ::open(env.rasterFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (rasterFd < 0) {
            std::perror("ERROR: Unable to open raster file - ");
            sleep(1);
            return 1;
        }
        ownsRasterFd = true;
    } else {
        rasterFd = 0;
    }

    struct sigaction sa {};
    sa.sa_handler = cancelHandler;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);

    int status = readPpd(env);
    if (status != 0)
        return status;

    FilterJob job(env, libs, *out, keepAlive.get());
    if (job.open(rasterFd) != 0) {
        finished = true;  // a job without pages still ends normally
        return 1;
    }

    int hookStatus = 0;
    hookRecord.jobid = std::atoi(env.jobId.c_str());
    copyText(hookRecord.username, sizeof hookRecord.username, env.user);
    copyText(hookRecord.filename, sizeof hookRecord.filename, env.title);
    copyText(hookRecord.printername, sizeof hookRecord.printername, env.printer);
    if (libs.filterlib) {
        hookStatus = libs.filterlib(&hookRecord);
        std::fprintf(stderr, "callstatus the status is %d\n", hookStatus);
    }

    status = job.run();
    finished = job.ended();
    return status != 0 ? status : hookStatus;
}

}  // namespace

int runFilter(int argc, char* argv[], const FilterStreams& streams)
{
    Canceled = 0;
    bool finished = false;
    int status;
    {
        Program program;
        try {
            status = program.run(argc, argv, streams, finished);
        } catch (const std::bad_alloc&) {
            // A page larger than the memory the filter may use: the job
            // fails aloud rather than the process dying on the exception.
            std::fprintf(stderr, "ERROR: Not enough memory for the page\n");
            status = 1;
            finished = false;
        } catch (const std::system_error& e) {
            std::fprintf(stderr, "ERROR: Unable to start the page's workers: %s\n", e.what());
            status = 1;
            finished = false;
        }
    }
    if (finished && !Canceled)
        std::fprintf(stderr, "INFO: Ready to print.\n");
    return status;
}

}  // namespace zeltrak::filter
