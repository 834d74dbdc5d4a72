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

volatile sig_atomic_t Canceled = 0;

namespace {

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
    gethostname(buf, sizeof buf - 1);
    buf[sizeof buf - 1] = '\0';
    return buf;
}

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

FilterJob::FilterJob(const JobEnvironment& env, const RuntimeLibraries& libs, JobOutput& out,
                     KeepAlive* keepAlive)
    : m_env(env), m_opt(env.options), m_libs(libs), m_out(out), m_keepAlive(keepAlive),
      pagemodel(env.options.pageRow), m_supplies(env.options.colourDevice)
{
}

FilterJob::~FilterJob()
{
    if (m_raster)
        cupsRasterClose(m_raster);
}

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

int FilterJob::run()
{
    int status = pageLoop();
    if (status != 0)
        return status;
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
    while (cupsRasterReadHeader2(m_raster, &header)) {
        if (Canceled)
            break;
        int status = processPage(header);
        if (status != 0)
            return status;
        if (Canceled)
            break;
    }
    if (!Canceled && !m_input.eof)
        return refuse("Invalid raster page header: CUPS could not read it.");

    if (m_spooling) {
        int status = finishSpooledPages();
        if (status != 0)
            return status;
    }
    endJob();
    return 0;
}

int FilterJob::refuse(const char* message)
{
    std::fprintf(stderr, "ERROR: %s\n", message);
    // Pages already sent: close the job so the printer does not wait for more.
    if (g_firstcall > 0 && !m_spooling) {
        m_out.setBetweenPages(false);
        m_out.write(kUEL, kUELSize);
        m_out.write(pjlLine("@PJL EOJ Abort\r\n"));
        m_out.flush();
    }
    return 1;
}

bool FilterJob::rotationApplies() const
{
    bool duplexOdd = m_opt.duplexMode == 1 && Page % 2 == 1;
    return m_opt.imageRotation ? !duplexOdd : duplexOdd;
}

int FilterJob::processPage(const cups_page_header2_t& header)
{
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
    const bool colour = header.cupsBitsPerPixel != 8;  // OutputColorID

    if (!m_spoolDecided) {
        // Spooling and the copies are decided once, from the first page: a
        // later page asking for other copies cannot undo the spooling.
        m_copies = header.NumCopies;
        m_headerCollate = rawValue(header.Collate) != 0;
        m_spooling = m_opt.duplexMode != 0 || (m_opt.collate && m_copies > 1);
        m_spoolDecided = true;
    }

    PageStreams streams;
    bool content = false;
    if (!renderPage(header, paper, colour, streams, content))
        return 255;
    if (!content && m_opt.skipBlankPages) {
        --Page;
        return 0;
    }
    ++g_firstcall;

    gdiStartPage record = startRecord(header, paper, colour);
    setPlaneLengths(record, streams, colour);
    m_lastHeader = header;
    m_haveHeader = true;
    m_lastRecord = record;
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
    record.rawBytes = uint32_t(size_t(w) / 8 * size_t(h) * (colour ? 4 : 1));
    record.resolution = uint16_t(header.HWResolution[0] & 0xFFFF);
    record.paperWidth = uint16_t(paper.widthTenthMm);
    record.paperHeight = uint16_t(paper.heightTenthMm);
    return record;
}

bool FilterJob::renderPage(const cups_page_header2_t& header, const PagePaper& paper, bool colour,
                           PageStreams& streams, bool& content)
{
    const int w = paper.lineWidth;  // FWPaperWidthInPixel
    const int h = int(header.cupsHeight);
    LaneEngines engines(m_libs.engine);
    if (!engines.open(m_opt, colour, w, int(header.HWResolution[0])))
        return false;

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

    std::optional<PrintTrace> trace;
    if (m_opt.printTrace)
        trace.emplace(m_libs,
                      traceText(m_env.user, hostName(), m_env.jobId, localTime("%m/%d/%Y"),
                                localTime("%H:%M:%S"), m_env.title),
                      header.cupsWidth, header.cupsHeight, colour);

    // The planes are compressed stripe by stripe as the lanes finish them.
    PagePlanes planes(w, h, colour);
    PageCompressor compressor(planes, PageCompressor::defaultThreads());
    {
        PageLanes lanes(layout, planes, m_libs.engine, engines.handles(), &compressor);
        lanes.start();
        readPage(header, lanes, trace ? &*trace : nullptr);
        lanes.finish();
        content = lanes.hasContent();
    }
    trace.reset();
    engines.close();
    if (content || !m_opt.skipBlankPages)
        compressor.finish(streams);
    return true;
}

void FilterJob::queryStatus(bool colour)
{
    // A grey job (and every job of a mono model) asks once, so that CUPS
    // learns its toner levels too.
    if (!colour && m_statusAsked)
        return;
    if (!statusQueryApplies(m_env.deviceUri.c_str(), m_env.hasSoftware ? m_env.software.c_str() : nullptr))
        return;
    m_statusAsked = true;
    if (!queryDeviceStatus(m_deviceId, m_statusBlock, m_libs.sideChannelRequest)) {
        std::fprintf(stderr, "DEBUG: No printer status in the device ID \"%s\"\n", safe_text(m_deviceId).c_str());
        return;
    }
    std::fprintf(stderr, "DEBUG: Printer status block decoded from the device ID\n");
    for (const std::string& line : m_supplies.update(m_statusBlock))
        std::fprintf(stderr, "%s\n", line.c_str());
}

bool FilterJob::decideEncryption(bool colour)
{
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
    if (EncryptGenerateKey(&key) != 0) {
        std::fprintf(stderr, "ERROR: Unable to make the job key: %s\n", std::strerror(errno));
        return false;
    }
    m_key = key;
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
    JbigStream& k = streams.plane[PagePlanes::K];
    const size_t n = k.size();
    JbigStream cipher((n + 15) / 16 * 16);
    EncryptData(&*m_key, k.data(), cipher.data(), n);
    m_dump.write(k.data(), cipher.data(), n);
    record.compressedTotal = uint32_t(n);
    record.lengthK = uint32_t(cipher.size());
    k.swap(cipher);
}

void FilterJob::readPage(const cups_page_header2_t& header, PageLanes& lanes, PrintTrace* trace)
{
    const unsigned h = header.cupsHeight;
    const unsigned bpl = header.cupsBytesPerLine;
    std::vector<uint8_t> scratch;
    for (unsigned n = 0; n < h; ++n) {
        uint8_t* line = lanes.lineBuffer(int(n));
        uint8_t* target = line;
        if (!target) {
            scratch.resize(bpl);
            target = scratch.data();
        }
        if (cupsRasterReadPixels(m_raster, target, bpl) != bpl) {
            // The stream has ended: the page ends here, its rest left blank
            // rather than made of lines the raster never had.
            std::fprintf(stderr, "ERROR: Unable read raster data!\n");
            lanes.endAt(int(n));
            return;
        }
        if (trace)
            trace->overlay(n, target);
        if (line)
            lanes.submit(int(n), line);
        if (n % 128 == 0)
            std::fprintf(stderr, "INFO: Processing page %d, %u%% complete...\n", Page,
                         unsigned(uint64_t(n) * 100 / h));
    }
}

int FilterJob::writePage(gdiStartPage& record, const PageStreams& streams, bool colour)
{
    sealRecord(&record);
    if (m_spooling) {
        int status = m_spool.addPage(record, streams, colour);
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
        return status;
    }

    if (g_firstcall == 1)
        writeJobHeader(m_lastHeader);
    m_out.setBetweenPages(false);
    const bool cancelled = Canceled;
    m_out.write(&record, sizeof record);
    // A cancelled page goes without its data, but for an encrypted one.
    if (!cancelled || (m_key && !colour))
        writePlaneData(m_out, streams, colour);
    m_out.write(pageEndRecord(cancelled));
    m_out.flush();
    m_out.setPageCount(g_firstcall);
    m_out.setBetweenPages(true);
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
    if (m_opt.duplexMode != 0 && Page % 2 == 1 && !Canceled) {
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
    if (!lead.empty())
        std::fputs(lead.c_str(), stderr);
    if (m_spool.emit(steps, m_out, Canceled) != 0) {
        // The printer has part of the job: end it as a cancelled one.
        m_out.write(kUEL, kUELSize);
        m_out.write(pjlLine("@PJL EOJ Abort\r\n"));
        m_out.flush();
        return 1;
    }
    return 0;
}

void FilterJob::endJob()
{
    m_out.setBetweenPages(false);
    m_out.write(kUEL, kUELSize);
    m_out.write(pjlLine(Canceled ? "@PJL EOJ Abort\r\n" : "@PJL EOJ\r\n"));
    m_out.flush();
}

}  // namespace zeltrak::filter
