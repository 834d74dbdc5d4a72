// One print job through the filter: start-up, page loop, spooled output, end.
#include "FilterJob.h"

#include "ColorEngine.h"
#include "DeviceStatus.h"
#include "JobEncryption.h"
#include "PrintTrace.h"
#include "JbigPlane.h"
#include "JobHeader.h"
#include "JobOptions.h"
#include "JobOutput.h"
#include "JobRecords.h"
#include "KeepAlive.h"
#include "PageLanes.h"
#include "PagePlanes.h"
#include "PaperTable.h"
#include "RasterHeaderCheck.h"
#include "RuntimeLibraries.h"
#include "SettingsLog.h"
#include "SpoolOrder.h"
#include "common/SystemPaths.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <cups/raster.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>


namespace zeltrak::filter {

volatile sig_atomic_t Canceled = 0;

namespace {

constexpr std::chrono::milliseconds kKeepAlivePeriod{25000};
constexpr size_t kSpoolCopyBlock = 32768;

void cancelHandler(int)
{
    static const char msg[] = "INFO: Ready to print - Job canceled.\n";
    ssize_t ignored = ::write(STDERR_FILENO, msg, sizeof msg - 1);
    (void)ignored;
    Canceled = 1;
}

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

void copyText(char* dst, size_t size, const char* src)
{
    std::snprintf(dst, size, "%s", src ? src : "");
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

// The raster stream's source. Knowing whether the end of the input was
// reached tells a finished job from a page header CUPS refused.
struct RasterInput {
    int fd = -1;
    bool eof = false;
};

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

// A page's start record and data waiting in its spool file.
struct SpoolPage {
    std::string name;
    int fd = -1;
};

// Writes to a spool file, remembering the first error.
class SpoolWriter : public ByteWriter {
public:
    explicit SpoolWriter(int fd) : m_fd(fd) {}
    using ByteWriter::write;
    void write(const void* data, size_t size) override
    {
        auto* p = static_cast<const char*>(data);
        while (size > 0 && m_error == 0) {
            ssize_t n = ::write(m_fd, p, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_error = n < 0 ? errno : EIO;
                break;
            }
            p += n;
            size -= size_t(n);
        }
    }
    int error() const { return m_error; }

private:
    int m_fd;
    int m_error = 0;
};

class RasterJob {
public:
    RasterJob(int argc, char* argv[], const FilterStreams& streams)
        : m_argc(argc), m_argv(argv), m_streams(streams)
    {
    }
    ~RasterJob();
    // `finished` tells whether the job reached its normal end.
    int run(bool& finished);

private:
    int startJob();
    int pageLoop();
    int processPage(const cups_page_header2_t& header);
    bool openEngines(const cups_page_header2_t& header, bool colour, int lineWidth);
    void closeEngines();
    bool rotationApplies() const;
    void readPage(const cups_page_header2_t& header, PageLanes& lanes, PrintTrace* trace);
    bool decideEncryption(bool colour);
    int encryptPage(gdiStartPage& record, PageStreams& streams, bool colour);
    int writePage(gdiStartPage& record, const PageStreams& streams, bool colour);
    void writePlaneData(ByteWriter& w, const PageStreams& streams, bool colour);
    void writeJobHeader(const cups_page_header2_t& header);
    int finishSpooledPages();
    int appendBlankPage();
    void emitSpooled();
    void endJob();
    int refuse(const char* message);

    int m_argc;
    char** m_argv;
    FilterStreams m_streams;
    RuntimeLibraries m_libs;
    std::unique_ptr<JobOutput> m_out;
    std::unique_ptr<KeepAlive> m_keepAlive;
    std::string m_logPath;

    int m_rasterFd = -1;
    bool m_ownsRasterFd = true;
    RasterInput m_input;
    cups_raster_t* m_raster = nullptr;
    ppd_file_t* m_ppd = nullptr;
    int m_numOptions = 0;
    cups_option_t* m_options = nullptr;
    filterlib_struct m_hookRecord{};
    int m_exitStatus = 0;

    JobOptions m_opt;
    // The job state, under the names the job stream gives it.
    int Page = 0;
    int pagemodel = 0;
    int dpi = 600;
    int FWPaperWidthInPixel = 0;
    int OutputColorID = 0;
    int isOddPage = 0;
    int g_firstcall = 0;

    bool m_spooling = false;
    bool m_spoolDecided = false;
    std::vector<SpoolPage> m_spool;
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

    KolrisParam m_engineRecord[kLanes]{};
    int m_adjust[kLanes][KOLRIS_ADJUST_INTS]{};
    long m_handles[kLanes] = {-1, -1, -1, -1};
    bool m_enginesOpen = false;
};

RasterJob::~RasterJob()
{
    closeEngines();
    for (auto& s : m_spool) {
        if (s.fd >= 0)
            ::close(s.fd);
        if (!s.name.empty())
            ::unlink(s.name.c_str());
    }
    m_keepAlive.reset();
    if (m_raster)
        cupsRasterClose(m_raster);
    if (m_rasterFd > 0 && m_ownsRasterFd)
        ::close(m_rasterFd);
    if (m_ppd)
        ppdClose(m_ppd);
    cupsFreeOptions(m_numOptions, m_options);
    m_libs.engine.unload();
    if (m_libs.filterlib_exit)
        m_libs.filterlib_exit();
    m_libs.unloadAll();
}

int RasterJob::run(bool& finished)
{
    std::signal(SIGPIPE, SIG_IGN);
    int jobId = m_argc > 1 ? std::atoi(m_argv[1]) : 0;

    if (!m_libs.InitDllInterface())
        return 1;

    m_out = std::make_unique<JobOutput>(STDOUT_FILENO, m_streams.output);
    auto period = kKeepAlivePeriod;
    if (const char* ms = paths::testSetting("ZELTRAK_KEEPALIVE_MS"))
        period = std::chrono::milliseconds(std::max(1, std::atoi(ms)));
    m_keepAlive = std::make_unique<KeepAlive>(*m_out, period);
    setvbuf(stderr, nullptr, _IONBF, 0);

    if (m_argc < 6 || m_argc > 7)
        return 1;
    if (m_streams.rasterFd >= 0) {
        m_rasterFd = m_streams.rasterFd;
        m_ownsRasterFd = false;
    } else if (m_argc == 7) {
        m_rasterFd = ::open(m_argv[6], O_RDONLY | O_CLOEXEC);
        if (m_rasterFd < 0) {
            std::perror("ERROR: Unable to open raster file - ");
            sleep(1);
            return 1;
        }
    } else {
        m_rasterFd = 0;
    }

    struct sigaction sa {};
    sa.sa_handler = cancelHandler;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);

    m_numOptions = cupsParseOptions(m_argv[5], 0, &m_options);
    const char* ppdPath = std::getenv("PPD");
    m_ppd = ppdPath ? ppdOpenFile(ppdPath) : nullptr;
    if (!m_ppd) {
        std::fprintf(stderr, "ERROR: Unable to open PPD file \"%s\"\n", ppdPath ? ppdPath : "");
        return 1;
    }

    int status = startJob();
    if (status != 0)
        return status;

    m_hookRecord.jobid = jobId;
    copyText(m_hookRecord.username, sizeof m_hookRecord.username, m_argv[2]);
    copyText(m_hookRecord.filename, sizeof m_hookRecord.filename, m_argv[3]);
    copyText(m_hookRecord.printername, sizeof m_hookRecord.printername, std::getenv("PRINTER"));
    if (m_libs.filterlib) {
        m_exitStatus = m_libs.filterlib(&m_hookRecord);
        std::fprintf(stderr, "callstatus the status is %d\n", m_exitStatus);
    }

    status = pageLoop();
    if (status != 0)
        return status;
    finished = true;
    if (m_out->error()) {
        std::fprintf(stderr, "ERROR: Unable to write print data: %s\n", std::strerror(m_out->error()));
        return 1;
    }
    return m_exitStatus;
}

int RasterJob::startJob()
{
    if (cupsGetOption("media", m_numOptions, m_options) &&
        !cupsGetOption("PageSize", m_numOptions, m_options))
        m_numOptions = cupsAddOption("PageSize", cupsGetOption("media", m_numOptions, m_options),
                                     m_numOptions, &m_options);
    ppdMarkDefaults(m_ppd);
    if (cupsMarkOptions(m_ppd, m_numOptions, m_options)) {
        std::fprintf(stderr, "INFO: Option conflicts exist. Fixing...\n");
        if (ppdMarkOption(m_ppd, "MediaType", "Covers")) {
            std::fprintf(stderr, "ERROR: Option conflicts exist. Unable to fix.\n");
            return 1;
        }
        std::fprintf(stderr, "INFO: Option conflicts exist. Fixing... Done.\n");
    }

    m_opt = readJobOptions(m_ppd, m_numOptions, m_options);
    pagemodel = m_opt.pageRow;
    dpi = m_opt.dpi;

    m_logPath = paths::resolve(paths::kFilterSettingsLog);
    writeSettingsLog(m_logPath, m_ppd, m_numOptions, m_options, m_argv[1], m_argv[3], m_argv[5]);

    std::fprintf(stderr, "INFO: ppdFindMarkedChoice Duplex start\n");
    if (!readDuplex(m_ppd, m_opt)) {
        std::fprintf(stderr, "ERROR: Option conflicts exist\n");
        return 1;
    }

    std::fprintf(stderr, "INFO: cupsRasterOpen  start\n");
    m_input.fd = m_rasterFd;
    m_raster = cupsRasterOpenIO(readRaster, &m_input, CUPS_RASTER_READ);
    if (!m_raster) {
        std::fprintf(stderr, "ERROR: No pages found!\n");
        return 1;
    }
    std::fprintf(stderr, "INFO: cupsRasterReadHeader2 start\n");
    return 0;
}

int RasterJob::pageLoop()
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

int RasterJob::refuse(const char* message)
{
    std::fprintf(stderr, "ERROR: %s\n", message);
    // Pages already sent: close the job so the printer does not wait for more.
    if (m_out && g_firstcall > 0 && !m_spooling) {
        m_out->setBetweenPages(false);
        m_out->write(kUEL, kUELSize);
        m_out->write(pjlLine("@PJL EOJ Abort\r\n"));
        m_out->flush();
    }
    return 1;
}

bool RasterJob::rotationApplies() const
{
    bool duplexOdd = m_opt.duplexMode == 1 && Page % 2 == 1;
    return m_opt.imageRotation ? !duplexOdd : duplexOdd;
}

bool RasterJob::openEngines(const cups_page_header2_t& header, bool colour, int lineWidth)
{
    const ColorEngine& e = m_libs.engine;
    int hwRes = int(header.HWResolution[0]);
    m_enginesOpen = true;
    for (int k = 0; k < kLanes; ++k) {
        m_engineRecord[k] = makeEngineRecord(m_opt, colour, lineWidth, hwRes, laneLockCallback(k),
                                             laneCommitCallback(k, m_opt.duplexMode != 0));
        makeAdjustRecord(m_opt, colour, m_adjust[k]);
        m_handles[k] = e.InitKOLRIS(&m_engineRecord[k]);
        if (m_handles[k] < 0)
            return false;
    }
    for (int k = 0; k < kLanes; ++k)
        e.StartAdjustJob(m_handles[k], m_adjust[k]);
    for (int k = 0; k < kLanes; ++k)
        e.CreateKOLRIS(m_handles[k]);
    if (e.UpdateScreenThread)
        for (int k = 0; k < kLanes; ++k)
            if (e.UpdateScreenThread(m_handles[k], kLanes, k) < 0)
                return false;
    for (int k = 0; k < kLanes; ++k)
        e.UpdateScreenTonerTRC(m_handles[k], m_opt.tonerMode, 0);
    return true;
}

void RasterJob::closeEngines()
{
    if (!m_enginesOpen)
        return;
    for (long& h : m_handles) {
        if (h >= 0 && m_libs.engine.EndKOLRIS)
            m_libs.engine.EndKOLRIS(h);
        h = -1;
    }
    m_enginesOpen = false;
}

int RasterJob::processPage(const cups_page_header2_t& header)
{
    ++Page;
    std::fprintf(stderr, "PAGE: %d %u\n", Page, header.NumCopies);
    if (!m_opt.pageSizeMarked)
        return refuse("Invalid <PageSize> option.");

    char line[128];
    std::snprintf(line, sizeof line, "INFO: header.PageSize  : (%u, %u)\n", header.PageSize[0],
                  header.PageSize[1]);
    appendSettingsLog(m_logPath, line);

    PagePaper paper;
    if (!matchPaper(pagemodel, header.PageSize[0], header.PageSize[1], dpi,
                    int(header.HWResolution[0]), paper))
        return refuse("Invalid raster page header: the page size is not one the printer can take.");
    FWPaperWidthInPixel = paper.lineWidth;
    OutputColorID = header.cupsBitsPerPixel == 8 ? 0 : 1;
    const bool colour = OutputColorID == 1;

    std::string problem = checkRasterHeader(header, FWPaperWidthInPixel);
    if (!problem.empty())
        return refuse(("Invalid raster page header: " + problem).c_str());

    if (!m_spoolDecided) {
        m_spooling = m_opt.duplexMode != 0 || (m_opt.collate && header.NumCopies > 1);
        m_spoolDecided = true;
    }

    const int w = FWPaperWidthInPixel;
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

    if (!openEngines(header, colour, w))
        return 255;

    if (colour && statusQueryApplies(std::getenv("DEVICE_URI"), std::getenv("SOFTWARE"))) {
        if (queryDeviceStatus(m_deviceId, m_statusBlock))
            std::fprintf(stderr, "DEBUG: Printer status block decoded from the device ID\n");
        else
            std::fprintf(stderr, "DEBUG: No printer status in the device ID \"%s\"\n", m_deviceId);
    }

    PageLayout layout;
    layout.lineWidth = w;
    layout.lines = h;
    layout.colour = colour;
    layout.bytesPerLine = int(header.cupsBytesPerLine);
    layout.dpi = dpi;
    layout.widthMarginPx = paper.widthMarginPx;
    layout.duplex = m_opt.duplexMode != 0;
    layout.backward = rotationApplies();
    layout.imageRotation = m_opt.imageRotation;
    layout.skipBlankPages = m_opt.skipBlankPages;

    std::optional<PrintTrace> trace;
    if (m_opt.printTrace)
        trace.emplace(m_libs,
                      traceText(m_argv[2], hostName(), m_argv[1], localTime("%m/%d/%Y"),
                                localTime("%H:%M:%S"), m_argv[3]),
                      header.cupsWidth, header.cupsHeight, colour);

    bool content;
    auto planes = std::make_unique<PagePlanes>(w, h, colour);
    {
        PageLanes lanes(layout, *planes, m_libs.engine, m_handles);
        lanes.start();
        readPage(header, lanes, trace ? &*trace : nullptr);
        lanes.finish();
        content = lanes.hasContent();
    }
    trace.reset();
    closeEngines();

    if (!content && m_opt.skipBlankPages) {
        --Page;
        return 0;
    }
    ++g_firstcall;

    PageStreams streams;
    compressPage(*planes, streams);
    planes.reset();
    record.lengthK = uint32_t(streams.plane[PagePlanes::K].size());
    if (colour) {
        record.lengthC = uint32_t(streams.plane[PagePlanes::C].size());
        record.lengthM = uint32_t(streams.plane[PagePlanes::M].size());
        record.lengthY = uint32_t(streams.plane[PagePlanes::Y].size());
        record.compressedTotal = record.lengthK + record.lengthC + record.lengthM + record.lengthY;
    } else {
        record.compressedTotal = record.lengthK;
    }
    m_lastHeader = header;
    m_haveHeader = true;
    m_lastRecord = record;
    if (!decideEncryption(colour))
        return 1;
    int status = encryptPage(record, streams, colour);
    if (status != 0)
        return status;
    return writePage(record, streams, colour);
}

bool RasterJob::decideEncryption(bool colour)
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
    if (std::getenv("ZELTRAK_DEBUG_ENCRYPTION_DUMP")) {
        m_dump.originalPath = paths::resolve(paths::kEncryptDumpOriginal);
        m_dump.encryptedPath = paths::resolve(paths::kEncryptDumpEncrypted);
    }
    return true;
}

int RasterJob::encryptPage(gdiStartPage& record, PageStreams& streams, bool colour)
{
    if (!m_key)
        return 0;
    if (colour) {
        std::fprintf(stderr, "INFO: Colour page %d is sent unencrypted\n", Page);
        return 0;
    }
    JbigStream& k = streams.plane[PagePlanes::K];
    const size_t n = k.size();
    JbigStream cipher((n + 15) / 16 * 16);
    EncryptData(&*m_key, k.data(), cipher.data(), n);
    dumpBlocks(m_dump, k.data(), cipher.data(), n);
    record.compressedTotal = uint32_t(n);
    record.lengthK = uint32_t(cipher.size());
    k.swap(cipher);
    return 0;
}

void RasterJob::readPage(const cups_page_header2_t& header, PageLanes& lanes, PrintTrace* trace)
{
    const unsigned h = header.cupsHeight;
    const unsigned bpl = header.cupsBytesPerLine;
    std::vector<uint8_t> scratch;
    bool readFailed = false;
    for (unsigned n = 0; n < h; ++n) {
        uint8_t* line = lanes.lineBuffer(int(n));
        uint8_t* target = line;
        if (!target) {
            scratch.resize(bpl);
            target = scratch.data();
        }
        unsigned got = 0;
        if (!readFailed) {
            got = cupsRasterReadPixels(m_raster, target, bpl);
            if (got != bpl) {
                std::fprintf(stderr, "ERROR: Unable read raster data!\n");
                readFailed = true;  // the stream has ended; the rest of the page is white
                got = 0;
            }
        }
        if (got != bpl)
            std::memset(target, 0xFF, bpl);
        if (trace)
            trace->overlay(n, target);
        if (line)
            lanes.submit(int(n), line);
        if (n % 128 == 0)
            std::fprintf(stderr, "INFO: Processing page %d, %u%% complete...\n", Page,
                         unsigned(uint64_t(n) * 100 / h));
    }
}

void RasterJob::writePlaneData(ByteWriter& w, const PageStreams& streams, bool colour)
{
    if (colour)
        for (PagePlanes::Plane p : {PagePlanes::Y, PagePlanes::M, PagePlanes::C, PagePlanes::K})
            w.write(streams.plane[p].data(), streams.plane[p].size());
    else
        w.write(streams.plane[PagePlanes::K].data(), streams.plane[PagePlanes::K].size());
}

int RasterJob::writePage(gdiStartPage& record, const PageStreams& streams, bool colour)
{
    sealRecord(&record);
    if (m_spooling) {
        char name[1024];
        int fd = cupsTempFd(name, sizeof name);
        if (fd < 0) {
            int err = errno;
            if (m_opt.duplexMode != 0) {
                m_out->write(pjlLine("@PJL COMMENT %s\r\n", "/tmp/tmp-XXXXXX"));
                m_out->flush();
                std::fprintf(stderr, "ERROR: Duplex enabled mkstemp -> %s\n", std::strerror(err));
            } else {
                std::fprintf(stderr, "ERROR: Collating enabled mkstemp [/tmp/] -> %s\n", std::strerror(err));
            }
            return 1;
        }
        m_spool.push_back({name, fd});
        SpoolWriter w(fd);
        w.write(&record, sizeof record);
        writePlaneData(w, streams, colour);
        if (w.error()) {
            std::fprintf(stderr, "ERROR: Unable to write spool file: %s\n", std::strerror(w.error()));
            return 1;
        }
        return 0;
    }

    if (g_firstcall == 1)
        writeJobHeader(m_lastHeader);
    m_out->setBetweenPages(false);
    const bool cancelled = Canceled;
    m_out->write(&record, sizeof record);
    // A cancelled page goes without its data, but for an encrypted one.
    if (!cancelled || (m_key && !colour))
        writePlaneData(*m_out, streams, colour);
    m_out->write(pageEndRecord(cancelled));
    m_out->flush();
    m_out->setPageCount(g_firstcall);
    m_out->setBetweenPages(true);
    if (colour)
        m_keepAlive->rearm();
    return 0;
}

void RasterJob::writeJobHeader(const cups_page_header2_t& header)
{
    JobHeaderParams p;
    const char* uri = std::getenv("DEVICE_URI");
    p.usbLeadIn = uri && (std::strstr(uri, "usb://") || std::strstr(uri, "hal://"));
    p.hostName = hostName();
    p.userName = m_argv[2];
    p.documentName = m_argv[3];
    p.hostIdentity = readHostIdentity(paths::resolve(paths::kHostIdentityFile));
    p.date = localTime("%m/%d/%Y");
    p.time = localTime("%H:%M:%S");
    p.duplexMode = m_opt.duplexMode;
    p.autoDuplex = m_opt.autoDuplex;
    p.pages = Page;
    p.oddPageAdded = isOddPage != 0;
    p.headerCollate = rawValue(header.Collate) != 0;
    p.numCopies = int(header.NumCopies);
    p.encryption = m_key ? 1 : 0;
    if (m_key)
        p.keyText = keyText(*m_key);
    p.gray = header.cupsBitsPerPixel == 8;
    p.resolution = int(header.HWResolution[0]);
    m_out->write(buildJobHeader(p));
    m_out->flush();
    m_out->setHeaderWritten();
}

int RasterJob::appendBlankPage()
{
    ++Page;
    isOddPage = 1;
    const bool colour = m_lastHeader.cupsBitsPerPixel != 8;
    gdiStartPage record = m_lastRecord;
    PagePlanes planes(int(record.lineWidth), int(record.lines), colour);
    PageStreams streams;
    compressPage(planes, streams);
    record.lengthK = uint32_t(streams.plane[PagePlanes::K].size());
    record.lengthC = record.lengthM = record.lengthY = 0;
    if (colour) {
        record.lengthC = uint32_t(streams.plane[PagePlanes::C].size());
        record.lengthM = uint32_t(streams.plane[PagePlanes::M].size());
        record.lengthY = uint32_t(streams.plane[PagePlanes::Y].size());
    }
    record.compressedTotal = record.lengthK + record.lengthC + record.lengthM + record.lengthY;
    int status = encryptPage(record, streams, colour);
    if (status != 0)
        return status;
    return writePage(record, streams, colour);
}

int RasterJob::finishSpooledPages()
{
    if (m_opt.duplexMode != 0 && Page % 2 == 1 && !Canceled) {
        int status = appendBlankPage();
        if (status != 0)
            return status;
        std::fprintf(stderr, "INFO:Processing pages finished\n");
    }
    if (!m_haveHeader) {
        // No page was kept: the header still announces the (empty) job.
        std::memset(&m_lastHeader, 0, sizeof m_lastHeader);
        m_lastHeader.cupsBitsPerPixel = 8;
        m_lastHeader.HWResolution[0] = unsigned(dpi);
        m_lastHeader.NumCopies = 1;
    }
    writeJobHeader(m_lastHeader);
    emitSpooled();
    return 0;
}

void RasterJob::emitSpooled()
{
    std::string lead;
    const int copies = int(m_lastHeader.NumCopies);
    std::vector<SpoolStep> steps = spoolOrder(m_opt.duplexMode, m_opt.autoDuplex, m_opt.collate,
                                              copies, Page, lead);
    if (!lead.empty())
        std::fputs(lead.c_str(), stderr);
    std::vector<size_t> lastUse(m_spool.size(), 0);
    for (size_t i = 0; i < steps.size(); ++i)
        lastUse[size_t(steps[i].page - 1)] = i;

    std::vector<char> block(kSpoolCopyBlock);
    for (size_t i = 0; i < steps.size() && !Canceled; ++i) {
        const SpoolStep& step = steps[i];
        SpoolPage& spool = m_spool[size_t(step.page - 1)];
        if (!step.progress.empty())
            std::fputs(step.progress.c_str(), stderr);
        if (::lseek(spool.fd, 0, SEEK_SET) != 0)
            continue;
        ssize_t n;
        while (!Canceled && (n = ::read(spool.fd, block.data(), block.size())) > 0)
            m_out->write(block.data(), size_t(n));
        m_out->write(pageEndRecord(Canceled));
        m_out->flush();
        if (lastUse[size_t(step.page - 1)] == i) {
            ::close(spool.fd);
            ::unlink(spool.name.c_str());
            spool = {};
        }
    }
}

void RasterJob::endJob()
{
    m_out->setBetweenPages(false);
    m_out->write(kUEL, kUELSize);
    m_out->write(pjlLine(Canceled ? "@PJL EOJ Abort\r\n" : "@PJL EOJ\r\n"));
    m_out->flush();
}

}  // namespace

int runFilter(int argc, char* argv[], const FilterStreams& streams)
{
    Canceled = 0;
    bool finished = false;
    int status;
    {
        RasterJob job(argc, argv, streams);
        status = job.run(finished);
    }
    if (finished && !Canceled)
        std::fprintf(stderr, "INFO: Ready to print.\n");
    return status;
}

}  // namespace zeltrak::filter
