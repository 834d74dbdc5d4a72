// One print job through the filter's page path: raster pages in, the job
// stream out. Driven from a job environment already read, so any front end
// (the CUPS filter program, a test, the fuzzer) can run it from memory.
#pragma once

#include "JobEnvironment.h"
#include "JobOutput.h"
#include "JobEncryption.h"
#include "JobRecords.h"
#include "PageSpool.h"
#include "RuntimeLibraries.h"
#include "StatusQuery.h"
#include "SupplyReport.h"

#include <cups/raster.h>

#include <csignal>
#include <memory>
#include <optional>
#include <string>

namespace zeltrak::filter {

// Set to 1 by SIGTERM; read at every page and between spooled pages.
extern volatile sig_atomic_t Canceled;

// The raster stream's source. Knowing whether the end of the input was
// reached tells a finished job from a page header CUPS refused.
struct RasterInput {
    int fd = -1;
    bool eof = false;
};

class KeepAlive;
class PageLanes;
class PrintTrace;
struct PagePaper;
struct PageStreams;

class FilterJob {
public:
    // `keepAlive` (may be null) is re-armed after every colour page.
    // `cancel` is the job's cancel flag, read at every page and between
    // spooled pages; the process-wide one set by SIGTERM unless given.
    FilterJob(const JobEnvironment& env, const RuntimeLibraries& libs, JobOutput& out, KeepAlive* keepAlive,
              volatile sig_atomic_t* cancel = &Canceled);
    ~FilterJob();
    FilterJob(const FilterJob&) = delete;
    FilterJob& operator=(const FilterJob&) = delete;

    // Opens the raster stream read from `rasterFd`. Writes "ERROR: No pages
    // found!" and returns 1 when it is not a raster stream.
    int open(int rasterFd);

    // Runs every page and ends the job stream. 0, or the exit status of a
    // job that had to stop (its "ERROR:" line written).
    int run();
    // Whether run() got to the end of the job stream (its status may still
    // be an error: a failed write of the stream).
    bool ended() const { return m_ended; }

    // The same job fed page by page from memory, for a front end that has
    // the raster lines rather than a raster stream: beginPage() with the
    // page's header, writeLine() for each line in order (cupsBytesPerLine
    // bytes), endPage(); finish() after the last page. Each returns 0, or
    // the job's exit status when it has to stop (its "ERROR:" line written).
    // A page ended before its last line is printed with the lines it got.
    int beginPage(const cups_page_header2_t& header);
    void writeLine(const uint8_t* line);
    int endPage();
    int finish();
    // In place of beginPage() and finish() when the front end finds the next
    // page's header unusable itself: the job is refused as a page the
    // raster-stream loop cannot take (message on its "ERROR:" line).
    // Returns 1.
    int refusePage(const char* message) { return refuse(message); }

private:
    struct PageWork;

    int pageLoop();
    // Where the page's next line goes, and the step after it was filled.
    uint8_t* lineTarget();
    void lineFilled();
    gdiStartPage startRecord(const cups_page_header2_t& header, const PagePaper& paper, bool colour) const;
    bool rotationApplies() const;
    bool cancelled() const { return *m_cancel != 0; }
    // Asks the backend for the printer's status as statusQueryKind says
    // (USB and Bonjour on colour pages, and once per job on the first other
    // page; socket once per job in the background); tells CUPS the toner
    // levels and problems of every status decoded.
    void queryStatus(bool colour);
    // The background query's answer, reported if it has come (or, with
    // `wait`, once it comes).
    void takeBackgroundStatus(bool wait);
    void reportStatus(bool decoded);
    bool decideEncryption(bool colour);
    void encryptPage(gdiStartPage& record, PageStreams& streams, bool colour);
    int writePage(gdiStartPage& record, const PageStreams& streams, bool colour);
    void writeJobHeader(const cups_page_header2_t& header);
    int finishSpooledPages();
    void endJob();
    int refuse(const char* message);

    const JobEnvironment& m_env;
    const JobOptions& m_opt;
    const RuntimeLibraries& m_libs;
    JobOutput& m_out;
    KeepAlive* m_keepAlive;
    volatile sig_atomic_t* m_cancel;
    std::unique_ptr<PageWork> m_page;   // the page being read

    RasterInput m_input;
    bool m_ended = false;
    cups_raster_t* m_raster = nullptr;

    // The job state, under the names the job stream gives it.
    int Page = 0;
    int pagemodel = 0;
    int isOddPage = 0;
    int g_firstcall = 0;

    bool m_spooling = false;
    bool m_spoolDecided = false;
    unsigned m_copies = 1;          // from the first page, for the whole job
    bool m_headerCollate = false;   // likewise
    PageSpool m_spool;
    cups_page_header2_t m_lastHeader{};
    gdiStartPage m_lastRecord = makeStartPage();
    bool m_haveHeader = false;

    // Encryption: decided with the first kept page; the key lives as long as
    // the job.
    bool m_encryptionDecided = false;
    std::optional<EncryptKey> m_key;
    EncryptDump m_dump;

    char m_deviceId[kDeviceIdSize] = "";
    unsigned char m_statusBlock[kStatusBlockSize] = {};
    bool m_statusAsked = false;
    SupplyReport m_supplies;
    BackgroundStatusQuery m_backgroundQuery;
};

}  // namespace zeltrak::filter
