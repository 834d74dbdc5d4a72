// One print job through the filter's page path: page loop, page output,
// spooled output, end of the job stream.
#include "FilterJob.h"

#include "JbigPlane.h"
#include "JobHeader.h"
#include "KeepAlive.h"
#include "LaneEngines.h"
#include "PageCompressor.h"
#include "PageLanes.h"
#include "PagePlanes.h"
#include "PaperTable.h"
#include "PrintTrace.h"
#include "RasterHeaderCheck.h"
#include "SettingsLog.h"
#include "SpoolOrder.h"
#include "common/SafeText.h"
#include "common/SystemPaths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <unistd.h>
#include <vector>

namespace zeltrak::filter {

// volatile sig_atomic_t, so a signal handler may set it.
volatile sig_atomic_t Canceled = 0;

namespace {

// Current local time in the strftime format; an empty string when localtime_r fails.
std::string localTime(const char* format)
{
    char buf[64] = "";
    time_t now = std::time(nullptr);
    struct tm tm {};
    if (localtime_r(&now, &tm))
        std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

std::string hostName()
{
    char buf[256] = "";
    // The last byte is forced to NUL because gethostname need not terminate a truncated name.
    gethostname(buf, sizeof buf - 1);
    buf[sizeof buf - 1] = '\0';
    return buf;
}

// The covers option wins with code 3; CUPS media types 1..4 map to 2..5 and anything else to 1, so
// type 2 also gives 3.
int mediaCode(const JobOptions& opt, unsigned cupsMediaType)
{
    if (opt.mediaCovers)
        return 3;
    switch (cupsMediaType) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    default: return 1;
    }
}

// Read callback for cupsRasterOpenIO: it retries reads interrupted by signals and marks end of
// input on a zero read, which pageLoop uses to tell a finished stream from a header it could not
// read.
ssize_t readRaster(void* ctx, unsigned char* buffer, size_t length)
{
    auto* in = static_cast<RasterInput*>(ctx);
    for (;;) {
        ssize_t n = ::read(in->fd, buffer, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            in->eof = true;
        return n;
    }
}

}  // namespace

// One page between its header and its last line: the engine instances, the
// lanes and the planes they fill. Torn down in the reverse order of set-up.
struct FilterJob::PageWork {
    explicit PageWork(const ColorEngine& engine) : engines(engine) {}

    cups_page_header2_t header{};
    PagePaper paper;
    bool colour = false;
    // Member order sets teardown: lanes go first, then compressor, planes, trace and engines, so
    // the lanes and compressor end before the planes and engines they use.
    LaneEngines engines;
    std::optional<PrintTrace> trace;
    std::unique_ptr<PagePlanes> planes;
    std::unique_ptr<PageCompressor> compressor;
    std::unique_ptr<PageLanes> lanes;
    unsigned line = 0;                   // lines filled so far
    uint8_t* target = nullptr;           // where line `line` goes
    uint8_t* laneLine = nullptr;         // the lane's buffer, null when the lane ended
    // Receives lines whose lane has ended, so the raster is still read past them.
    std::vector<uint8_t> scratch;
};

FilterJob::FilterJob(const JobEnvironment& env, const RuntimeLibraries& libs, JobOutput& out,
                     KeepAlive* keepAlive, volatile sig_atomic_t* cancel)
    : m_env(env), m_opt(env.options), m_libs(libs), m_out(out), m_keepAlive(keepAlive), m_cancel(cancel),
      pagemodel(env.options.pageRow), m_supplies(env.options.colourDevice)
{
}

// The page work is torn down before the raster stream is closed.
FilterJob::~FilterJob()
{
    m_page.reset();
    if (m_raster)
        cupsRasterClose(m_raster);
}

// Returns 1 when the descriptor holds no raster stream, 0 once it is open.
int FilterJob::open(int rasterFd)
{
    std::fprintf(stderr, "INFO: cupsRasterOpen  start\n");
    m_input.fd = rasterFd;
    m_raster = cupsRasterOpenIO(readRaster, &m_input, CUPS_RASTER_READ);
    if (!m_raster) {
        std::fprintf(stderr, "ERROR: No pages found!\n");
        return 1;
    }
    std::fprintf(stderr, "INFO: cupsRasterReadHeader2 start\n");
    return 0;
}

// finish runs only when the page loop succeeded.
int FilterJob::run()
{
    int status = pageLoop();
    if (status != 0)
        return status;
    return finish();
}

// Spooled pages and the job header go out before the end of job; a write error seen along the way
// makes the result 1 even after EOJ was sent.
int FilterJob::finish()
{
    m_page.reset();
    if (m_spooling) {
        int status = finishSpooledPages();
        if (status != 0)
            return status;
    }
    endJob();
    // The job stream is out: a status still on its way may be waited for.
    takeBackgroundStatus(true);
    m_ended = true;
    if (m_out.error()) {
        std::fprintf(stderr, "ERROR: Unable to write print data: %s\n", std::strerror(m_out.error()));
        return 1;
    }
    return 0;
}

int FilterJob::pageLoop()
{
    cups_page_header2_t header;
    // Cancellation is checked before starting and after ending each page, so a page already begun
    // is still ended.
    while (cupsRasterReadHeader2(m_raster, &header)) {
        if (cancelled())
            break;
        int status = beginPage(header);
        if (status != 0)
            return status;
        const unsigned bpl = header.cupsBytesPerLine;
        for (unsigned n = 0; n < header.cupsHeight; ++n) {
            if (cupsRasterReadPixels(m_raster, lineTarget(), bpl) != bpl) {
                // The stream has ended: the page ends here, its rest left
                // blank rather than made of lines the raster never had.
                std::fprintf(stderr, "ERROR: Unable read raster data!\n");
                break;
            }
            lineFilled();
        }
        status = endPage();
        if (status != 0)
            return status;
        if (cancelled())
            break;
    }
    // Header reading stopped without end of input: the next header was unreadable, so the job is
    // refused.
    if (!cancelled() && !m_input.eof)
        return refuse("Invalid raster page header: CUPS could not read it.");
    return 0;
}

// Logs the message, drops the current page and returns 1; when pages already went straight to the
// output, the job is closed with UEL and EOJ Abort, while when spooling no end is written here.
int FilterJob::refuse(const char* message)
{
    std::fprintf(stderr, "ERROR: %s\n", message);
    m_page.reset();
    // Pages already sent: close the job so the printer does not wait for more.
    if (g_firstcall > 0 && !m_spooling) {
        m_out.setBetweenPages(false);
        m_out.write(kUEL, kUELSize);
        m_out.write(pjlLine("@PJL EOJ Abort\r\n"));
        m_out.flush();
    }
    return 1;
}

// Duplex mode 1 flips the rotation option on odd pages: with rotation on, page 3 is not rotated
// and page 2 is.
bool FilterJob::rotationApplies() const
{
    bool duplexOdd = m_opt.duplexMode == 1 && Page % 2 == 1;
    return m_opt.imageRotation ? !duplexOdd : duplexOdd;
}

int FilterJob::beginPage(const cups_page_header2_t& header)
{
    m_page.reset();
    // Page is counted before any check, so rotationApplies below already sees the new number.
    ++Page;
    std::fprintf(stderr, "PAGE: %d %u\n", Page, header.NumCopies);
    if (!m_opt.pageSizeMarked)
        return refuse("Invalid <PageSize> option.");

    if (!m_env.settingsLogPath.empty()) {
        char line[128];
        std::snprintf(line, sizeof line, "INFO: header.PageSize  : (%u, %u)\n", header.PageSize[0],
                      header.PageSize[1]);
        appendSettingsLog(m_env.settingsLogPath, line);
    }

    // Pages larger than the largest paper, then pages matching no paper, then headers that
    // disagree with the paper's line width are each refused.
    if (!fitsLargestMedia(header.PageSize[0], header.PageSize[1], m_opt.maxMediaWidthPt, m_opt.maxMediaLengthPt)) {
        char why[200];
        std::snprintf(why, sizeof why,
                      "Invalid raster page header: a page of %ux%u points is larger than the largest paper "
                      "the printer takes (%ux%u points).",
                      header.PageSize[0], header.PageSize[1], m_opt.maxMediaWidthPt, m_opt.maxMediaLengthPt);
        return refuse(why);
    }
    PagePaper paper;
    if (!matchPaper(pagemodel, header.PageSize[0], header.PageSize[1], m_opt.dpi,
                    int(header.HWResolution[0]), paper))
        return refuse("Invalid raster page header: the page size is not one the printer can take.");
    std::string problem = checkRasterHeader(header, paper.lineWidth);
    if (!problem.empty())
        return refuse(("Invalid raster page header: " + problem).c_str());
    // 8 bits per pixel means a gray page; any other depth is taken as colour.
    const bool colour = header.cupsBitsPerPixel != 8;  // OutputColorID

    if (!m_spoolDecided) {
        // Spooling and the copies are decided once, from the first page: a
        // later page asking for other copies cannot undo the spooling.
        m_copies = header.NumCopies;
        m_headerCollate = rawValue(header.Collate) != 0;
        // Spooling is chosen when duplex is on or when collated copies number more than one.
        m_spooling = m_opt.duplexMode != 0 || (m_opt.collate && m_copies > 1);
        m_spoolDecided = true;
    }

    // The page runs through the engine lanes into planes that are
    // compressed stripe by stripe as the lanes finish them.
    auto page = std::make_unique<PageWork>(m_libs.engine);
    page->header = header;
    page->paper = paper;
    page->colour = colour;
    const int w = paper.lineWidth;  // FWPaperWidthInPixel
    const int h = int(header.cupsHeight);
    // A failure to open the engine instances ends the job with status 255 instead of refusing it.
    if (!page->engines.open(m_opt, colour, w, int(header.HWResolution[0])))
        return 255;

    queryStatus(colour);

    PageLayout layout;
    layout.lineWidth = w;
    layout.lines = h;
    layout.colour = colour;
    layout.bytesPerLine = int(header.cupsBytesPerLine);
    layout.dpi = m_opt.dpi;
    layout.widthMarginPx = paper.widthMarginPx;
    layout.duplex = m_opt.duplexMode != 0;
    layout.backward = rotationApplies();
    layout.imageRotation = m_opt.imageRotation;
    layout.skipBlankPages = m_opt.skipBlankPages;

    if (m_opt.printTrace)
        page->trace.emplace(m_libs,
                            traceText(m_env.user, hostName(), m_env.jobId, localTime("%m/%d/%Y"),
                                      localTime("%H:%M:%S"), m_env.title),
                            header.cupsWidth, header.cupsHeight, colour);

    // Built planes, compressor, lanes, since each takes the ones before it; the page goes into
    // m_page only after its lanes have started.
    page->planes = std::make_unique<PagePlanes>(w, h, colour);
    page->compressor = std::make_unique<PageCompressor>(*page->planes, PageCompressor::defaultThreads());
    page->lanes = std::make_unique<PageLanes>(layout, *page->planes, m_libs.engine, page->engines.handles(),
                                              page->compressor.get());
    page->lanes->start();
    m_page = std::move(page);
    return 0;
}

// Asks the lanes for the buffer of line `line`; a null answer (lane ended) falls back to the
// scratch line, sized to one raster line.
uint8_t* FilterJob::lineTarget()
{
    PageWork& p = *m_page;
    p.laneLine = p.lanes->lineBuffer(int(p.line));
    p.target = p.laneLine;
    if (!p.target) {
        p.scratch.resize(p.header.cupsBytesPerLine);
        p.target = p.scratch.data();
    }
    return p.target;
}

void FilterJob::lineFilled()
{
    PageWork& p = *m_page;
    const unsigned n = p.line;
    // The trace is drawn into the line before submission, scratch lines included.
    if (p.trace)
        p.trace->overlay(n, p.target);
    // Only a lane buffer is submitted; a scratch line is dropped.
    if (p.laneLine)
        p.lanes->submit(int(n), p.laneLine);
    if (n % 128 == 0)
        std::fprintf(stderr, "INFO: Processing page %d, %u%% complete...\n", Page,
                     unsigned(uint64_t(n) * 100 / p.header.cupsHeight));
    ++p.line;
}

void FilterJob::writeLine(const uint8_t* line)
{
    // Lines without a page or past the page height are ignored; others take the same path as lines
    // read from the raster.
    if (!m_page || m_page->line >= m_page->header.cupsHeight)
        return;
    std::memcpy(lineTarget(), line, m_page->header.cupsBytesPerLine);
    lineFilled();
}

int FilterJob::endPage()
{
    if (!m_page)
        return 0;
    std::unique_ptr<PageWork> page = std::move(m_page);
    // A short page tells the lanes where it ends before waiting for them.
    if (page->line < page->header.cupsHeight)
        page->lanes->endAt(int(page->line));
    page->lanes->finish();
    const bool content = page->lanes->hasContent();
    // hasContent must be read before the lanes go; lanes, trace and engines are released before
    // compression is finished.
    page->lanes.reset();
    page->trace.reset();
    page->engines.close();
    PageStreams streams;
    if (content || !m_opt.skipBlankPages)
        page->compressor->finish(streams);
    // A skipped blank page gives back its page number and is not counted in g_firstcall.
    if (!content && m_opt.skipBlankPages) {
        --Page;
        return 0;
    }
    // g_firstcall counts kept pages; its value 1 makes writePage send the job header first.
    ++g_firstcall;

    const cups_page_header2_t& header = page->header;
    const bool colour = page->colour;
    gdiStartPage record = startRecord(header, page->paper, colour);
    setPlaneLengths(record, streams, colour);
    // The last header and record are kept for the job header and for the blank page that pads an
    // odd duplex job.
    m_lastHeader = header;
    m_haveHeader = true;
    m_lastRecord = record;
    // Planes and compressor are freed before encryption and output.
    page.reset();
    // Encryption is decided with the first kept page; a failed key ends the job with 1.
    if (!decideEncryption(colour))
        return 1;
    encryptPage(record, streams, colour);
    return writePage(record, streams, colour);
}

gdiStartPage FilterJob::startRecord(const cups_page_header2_t& header, const PagePaper& paper, bool colour) const
{
    const int w = paper.lineWidth;
    const int h = int(header.cupsHeight);
    gdiStartPage record = makeStartPage();
    record.paperCode = uint8_t(paper.paperCode);
    record.mediaCode = uint8_t(mediaCode(m_opt, header.cupsMediaType));
    record.lineWidth = uint32_t(w);
    record.lines = uint32_t(h);
    // Uncompressed size, one bit per pixel per plane: 4960 x 7016 in colour gives 620 x 7016 x 4 =
    // 17,399,680 bytes.
    record.rawBytes = uint32_t(size_t(w) / 8 * size_t(h) * (colour ? 4 : 1));
    // Only the low 16 bits of the resolution fit the record.
    record.resolution = uint16_t(header.HWResolution[0] & 0xFFFF);
    record.paperWidth = uint16_t(paper.widthTenthMm);
    record.paperHeight = uint16_t(paper.heightTenthMm);
    return record;
}

void FilterJob::queryStatus(bool colour)
{
    const StatusQueryKind kind =
        statusQueryKind(m_env.deviceUri.c_str(), m_env.hasSoftware ? m_env.software.c_str() : nullptr);
    if (kind == StatusQueryKind::OncePerJob) {
        // Asked with the first page; its answer is reported at the first
        // page start after it came, or at the end of the job.
        m_backgroundQuery.start(m_libs.sideChannelRequest);
        takeBackgroundStatus(false);
        return;
    }
    // A grey job (and every job of a mono model) asks once, so that CUPS
    // learns its toner levels too.
    if (kind == StatusQueryKind::None || (!colour && m_statusAsked))
        return;
    m_statusAsked = true;
    reportStatus(queryDeviceStatus(m_deviceId, m_statusBlock, m_libs.sideChannelRequest) != 0);
}

void FilterJob::takeBackgroundStatus(bool wait)
{
    bool decoded = false;
    // Reports only when take yields an answer; finish passes wait as true, page starts pass false.
    if (m_backgroundQuery.take(wait, m_deviceId, m_statusBlock, decoded))
        reportStatus(decoded);
}

void FilterJob::reportStatus(bool decoded)
{
    // Undecoded: the device ID is logged through safe_text; decoded: each line the supplies
    // tracker returns is printed to stderr.
    if (!decoded) {
        std::fprintf(stderr, "DEBUG: No printer status in the device ID \"%s\"\n", safe_text(m_deviceId).c_str());
        return;
    }
    std::fprintf(stderr, "DEBUG: Printer status block decoded from the device ID\n");
    for (const std::string& line : m_supplies.update(m_statusBlock))
        std::fprintf(stderr, "%s\n", line.c_str());
}

bool FilterJob::decideEncryption(bool colour)
{
    // Decided once per job by the first kept page's colour, so a job starting with a colour page
    // stays without a key for all its pages.
    if (m_encryptionDecided)
        return true;
    m_encryptionDecided = true;
    if (!m_opt.encryption)
        return true;
    if (colour) {
        // The printer decrypts the K data of gray jobs only: a colour job is
        // announced and sent unencrypted rather than claiming otherwise.
        std::fprintf(stderr, "INFO: Colour pages are sent unencrypted\n");
        return true;
    }
    EncryptKey key;
    // A gray first page gets a job key; if that fails, the page is not written.
    if (EncryptGenerateKey(&key) != 0) {
        std::fprintf(stderr, "ERROR: Unable to make the job key: %s\n", std::strerror(errno));
        return false;
    }
    m_key = key;
    // The dump, when asked for, records plain and encrypted K data side by side.
    if (m_env.encryptionDump)
        m_dump.open(paths::resolve(paths::kEncryptDumpOriginal), paths::resolve(paths::kEncryptDumpEncrypted),
                    m_env.testBuild);
    return true;
}

void FilterJob::encryptPage(gdiStartPage& record, PageStreams& streams, bool colour)
{
    if (!m_key)
        return;
    if (colour) {
        std::fprintf(stderr, "INFO: Colour page %d is sent unencrypted\n", Page);
        return;
    }
    // Only the K stream is encrypted, into a buffer padded up to a multiple of 16 bytes: 1000
    // bytes give 1008.
    JbigStream& k = streams.plane[PagePlanes::K];
    const size_t n = k.size();
    JbigStream cipher((n + 15) / 16 * 16);
    EncryptData(&*m_key, k.data(), cipher.data(), n);
    m_dump.write(k.data(), cipher.data(), n);
    // compressedTotal keeps the plain length and lengthK the padded one; the swap puts the cipher
    // text into the page.
    record.compressedTotal = uint32_t(n);
    record.lengthK = uint32_t(cipher.size());
    k.swap(cipher);
}

int FilterJob::writePage(gdiStartPage& record, const PageStreams& streams, bool colour)
{
    // Sealed before either path, so spooled and direct pages carry the same finished record.
    sealRecord(&record);
    if (m_spooling) {
        int status = m_spool.addPage(record, streams, colour);
        // errno is saved before any output; duplex jobs also write a PJL comment to the printer
        // before the error is logged.
        if (status < 0) {
            int err = errno;
            if (m_opt.duplexMode != 0) {
                m_out.write(pjlLine("@PJL COMMENT %s\r\n", "/tmp/tmp-XXXXXX"));
                m_out.flush();
                std::fprintf(stderr, "ERROR: Duplex enabled mkstemp -> %s\n", std::strerror(err));
            } else {
                std::fprintf(stderr, "ERROR: Collating enabled mkstemp [/tmp/] -> %s\n", std::strerror(err));
            }
            return 1;
        }
        // Other results of addPage pass through unchanged.
        return status;
    }

    // The direct path writes the job header before its first page only.
    if (g_firstcall == 1)
        writeJobHeader(m_lastHeader);
    m_out.setBetweenPages(false);
    const bool cancelled = this->cancelled();
    m_out.write(&record, sizeof record);
    // A cancelled page goes without its data, but for an encrypted one.
    if (!cancelled || (m_key && !colour))
        writePlaneData(m_out, streams, colour);
    m_out.write(pageEndRecord(cancelled));
    m_out.flush();
    m_out.setPageCount(g_firstcall);
    // Between-pages is false while the page is written and true after it, once the page count is
    // updated.
    m_out.setBetweenPages(true);
    // Colour pages re-arm the keep-alive when one exists.
    if (colour && m_keepAlive)
        m_keepAlive->rearm();
    return 0;
}

void FilterJob::writeJobHeader(const cups_page_header2_t& header)
{
    JobHeaderParams p;
    const std::string& uri = m_env.deviceUri;
    p.usbLeadIn = uri.find("usb://") != std::string::npos || uri.find("hal://") != std::string::npos;
    p.hostName = hostName();
    p.userName = m_env.user;
    p.documentName = m_env.title;
    p.hostIdentity = readHostIdentity(paths::resolve(paths::kHostIdentityFile));
    p.date = localTime("%m/%d/%Y");
    p.time = localTime("%H:%M:%S");
    p.duplexMode = m_opt.duplexMode;
    p.autoDuplex = m_opt.autoDuplex;
    // Pages holds Page at the time of writing: 1 on the direct path, the whole count after
    // spooling.
    p.pages = Page;
    p.oddPageAdded = isOddPage != 0;
    // Decided with the first page (the header is written after it).
    p.headerCollate = m_headerCollate;
    p.numCopies = int(m_copies);
    p.encryption = m_key ? 1 : 0;
    if (m_key)
        p.keyText = keyText(*m_key);
    p.gray = header.cupsBitsPerPixel == 8;
    p.resolution = int(header.HWResolution[0]);
    m_out.write(buildJobHeader(p));
    m_out.flush();
    m_out.setHeaderWritten();
}

int FilterJob::finishSpooledPages()
{
    // An odd page count in duplex gets a blank last page built from the last record, so 5 pages
    // become 6 and the header reports the added page.
    if (m_opt.duplexMode != 0 && Page % 2 == 1 && !cancelled()) {
        ++Page;
        isOddPage = 1;
        const bool colour = m_lastHeader.cupsBitsPerPixel != 8;
        gdiStartPage record;
        PageStreams streams;
        blankPage(m_lastRecord, colour, record, streams);
        encryptPage(record, streams, colour);
        int status = writePage(record, streams, colour);
        if (status != 0)
            return status;
        std::fprintf(stderr, "INFO:Processing pages finished\n");
    }
    std::string lead;
    std::vector<SpoolStep> steps = spoolOrder(m_opt.duplexMode, m_opt.autoDuplex, m_opt.collate,
                                              int(m_copies), Page, lead);
    // Spooled pages with no order are refused; with no pages, an empty order goes on.
    if (steps.empty() && m_spool.pages() > 0)
        return refuse("The spooled pages were not printed: the job gives them no order.");
    if (!m_haveHeader) {
        // No page was kept: the header still announces the (empty) job.
        std::memset(&m_lastHeader, 0, sizeof m_lastHeader);
        m_lastHeader.cupsBitsPerPixel = 8;
        m_lastHeader.HWResolution[0] = unsigned(m_opt.dpi);
        m_lastHeader.NumCopies = 1;
    }
    writeJobHeader(m_lastHeader);
    // The lead text from spoolOrder goes to the log only.
    if (!lead.empty())
        std::fputs(lead.c_str(), stderr);
    // emit is given the cancel flag; a failure part way leaves the printer with part of the job.
    if (m_spool.emit(steps, m_out, *m_cancel) != 0) {
        // The printer has part of the job: end it as a cancelled one.
        m_out.write(kUEL, kUELSize);
        m_out.write(pjlLine("@PJL EOJ Abort\r\n"));
        m_out.flush();
        return 1;
    }
    return 0;
}

// Closes the job stream with UEL and EOJ, or with EOJ Abort when cancelled.
void FilterJob::endJob()
{
    m_out.setBetweenPages(false);
    m_out.write(kUEL, kUELSize);
    m_out.write(pjlLine(cancelled() ? "@PJL EOJ Abort\r\n" : "@PJL EOJ\r\n"));
    m_out.flush();
}

}  // namespace zeltrak::filter
