// The job dump that support staff run on a captured job stream.
#include "JobDump.h"

#include "JobStreamReader.h"
#include "JobSummary.h"
#include "PageDecryption.h"
#include "PlaneImages.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace zeltrak::sim {

namespace {

void report(FILE* err, const char* kind, const JobStreamError& e)
{
    std::fprintf(err, "zeltrak-jobdump: %soffset %zu (0x%zX): %s\n", kind, e.offset, e.offset, e.message.c_str());
}

bool make_dir(const std::string& dir, FILE* err)
{
    if (::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST)
        return true;
    std::fprintf(err, "zeltrak-jobdump: cannot create %s: %s\n", dir.c_str(), std::strerror(errno));
    return false;
}

class Dumper {
public:
    Dumper(const JobDumpOptions& o, FILE* out, FILE* err) : m_options(o), m_out(out), m_err(err) {}

    bool written(const char* label, const std::string& path, int rc)
    {
        if (rc != 0) {
            std::fprintf(m_err, "zeltrak-jobdump: cannot write %s\n", path.c_str());
            return false;
        }
        if (!m_options.quiet)
            std::fprintf(m_out, "%s: %s\n", label, path.c_str());
        return true;
    }

    bool write_files(int number, const JobPage& page, const std::vector<DecodedPlane>& planes)
    {
        bool ok = true;
        const std::string stem = "/page" + std::to_string(number);
        if (!m_options.png_dir.empty()) {
            if (page.color)
                ok &= written("preview", m_options.png_dir + stem + ".png",
                              write_color_png(m_options.png_dir + stem + ".png", planes));
            for (const char* n = page.color ? "CMYK" : "K"; *n; ++n) {
                const DecodedPlane* p = find_plane(planes, *n);
                const std::string path = m_options.png_dir + stem + "-" + *n + ".png";
                ok &= p && written("preview", path, write_plane_png(path, *p));
            }
        }
        if (!m_options.planes_dir.empty()) {
            for (const DecodedPlane& p : planes) {
                const std::string path = m_options.planes_dir + stem + "-" + p.name + ".pbm";
                ok &= written("plane", path, write_pbm(path, p));
            }
        }
        return ok;
    }

    void line(const std::string& s)
    {
        if (!m_options.quiet)
            std::fprintf(m_out, "%s\n", s.c_str());
    }

private:
    const JobDumpOptions& m_options;
    FILE* m_out;
    FILE* m_err;
};

}  // namespace

int dump_job(std::span<const uint8_t> data, const JobDumpOptions& options, FILE* out, FILE* err)
{
    Dumper dumper(options, out, err);
    bool ok = true;
    if (!options.png_dir.empty())
        ok &= make_dir(options.png_dir, err);
    if (!options.planes_dir.empty())
        ok &= make_dir(options.planes_dir, err);

    JobStream job;
    JobStreamError framing;
    const bool framed = read_job_stream(data, job, framing) == 0;
    for (const JobStreamError& w : job.warnings)
        report(err, "warning: ", w);

    DecodeOptions decode;
    if (!options.key.empty()) {
        decode.decrypt = make_page_decryptor(options.key);
        if (!decode.decrypt)
            std::fprintf(err, "zeltrak-jobdump: note: this build cannot decrypt; encrypted pages stay undecoded\n");
    }

    // Everything read before a framing error is still shown: it tells where
    // the stream went wrong.
    dumper.line(job_summary(job));
    int number = 0;
    for (const JobPage& page : job.pages) {
        if (!page.complete)
            break;
        ++number;
        std::vector<DecodedPlane> planes;
        JobStreamError e;
        const int rc = decode_page(job, page, decode, planes, e);
        PageContent content = PageContent::Decoded;
        if (rc < 0) {
            e.message = "page " + std::to_string(number) + ": " + e.message;
            report(err, "", e);
            content = PageContent::Undecodable;
            ok = false;
        } else if (rc == kPageNotDecoded) {
            content = page.has_data ? PageContent::Encrypted : PageContent::NoData;
        }
        dumper.line(page_summary(page, number, content, planes));
        if (content == PageContent::Decoded && ok)
            ok &= dumper.write_files(number, page, planes);
    }
    if (!framed) {
        report(err, "", framing);
        ok = false;
    }
    return ok ? 0 : 1;
}

}  // namespace zeltrak::sim
