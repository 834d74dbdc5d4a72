// The job dump that support staff run on a captured job stream.
#include "JobDump.h"

#include "JobStreamReader.h"
#include "JobSummary.h"
#include "PageDecryption.h"
#include "PlaneImages.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace zeltrak::sim {

namespace {

void report(FILE* err, const char* kind, const JobStreamError& e)
{
    // kind is a prefix, either "warning: " or empty. The offset is printed in decimal and in hex:
    // 4096 gives "offset 4096 (0x1000)".
    std::fprintf(err, "zeltrak-jobdump: %soffset %zu (0x%zX): %s\n", kind, e.offset, e.offset, e.message.c_str());
}

bool make_dir(const std::string& dir, FILE* err)
{
    // EEXIST counts as success, so an existing directory is reused.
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
        // A nonzero result is reported on err. Otherwise the file is named on out unless quiet is
        // set.
        if (rc != 0) {
            std::fprintf(m_err, "zeltrak-jobdump: cannot write %s\n", path.c_str());
            return false;
        }
        if (!m_options.quiet)
            std::fprintf(m_out, "%s: %s\n", label, path.c_str());
        return true;
    }

    // Decodes the page plane by plane: each plane gives its ink figure, its
    // preview and its PBM file, and is freed before the next is decoded.
    // Files are made only while everything before went well (withFiles).
    // Returns decode_page_planes' result.
    int decode(const JobStream& job, const JobPage& page, const DecodeOptions& options, int number,
               bool withFiles, JobStreamError& e)
    {
        // The vectors are cleared so that inks() and write_files see only this page.
        m_inks.clear();
        m_previews.clear();
        m_planeFiles.clear();
        // When withFiles is false, after an earlier failure, ink figures are still collected but
        // no previews are made and no PBM files are written.
        const bool previews = withFiles && !m_options.png_dir.empty();
        const bool planes = withFiles && !m_options.planes_dir.empty();
        const int rc = decode_page_planes(
            job, page, options,
            [&](DecodedPlane& plane) {
                m_inks.push_back({plane.name, plane.coverage()});
                if (previews)
                    m_previews.push_back(make_preview(plane));
                if (planes) {
                    const std::string path = m_options.planes_dir + stem(number) + "-" + plane.name + ".pbm";
                    // The PBM file is written at once, while decoding. Its result is kept so that
                    // write_files can report it later.
                    m_planeFiles.push_back({path, write_pbm(path, plane)});
                }
            },
            e);
        if (rc < 0) {
            // An undecodable page leaves no files behind.
            for (const auto& [path, written] : m_planeFiles)
                if (written == 0)
                    ::unlink(path.c_str());
            m_planeFiles.clear();
        }
        return rc;
    }

    const std::vector<PlaneInk>& inks() const { return m_inks; }

    // Writes the previews of the page just decoded and names every file.
    bool write_files(int number, const JobPage& page)
    {
        bool ok = true;
        if (!m_options.png_dir.empty()) {
            const std::string base = m_options.png_dir + stem(number);
            // A colour page gets a combined preview plus one preview per C, M, Y and K plane. A
            // mono page gets only the K preview. For page 3 the names are "/page3.png",
            // "/page3-C.png" and so on.
            if (page.color)
                ok &= written("preview", base + ".png", write_color_png(base + ".png", m_previews));
            for (const char* n = page.color ? "CMYK" : "K"; *n; ++n) {
                const std::string path = base + "-" + *n + ".png";
                const PlanePreview* p = nullptr;
                // When several previews share the name, the last one wins. When none has it, ok
                // turns false and no file line is printed.
                for (const PlanePreview& candidate : m_previews)
                    if (candidate.name == *n)
                        p = &candidate;
                ok &= p && written("preview", path, write_plane_png(path, *p));
            }
        }
        // The PBM results are reported after the previews, so plane lines follow preview lines.
        for (const auto& [path, rc] : m_planeFiles)
            ok &= written("plane", path, rc);
        return ok;
    }

    void line(const std::string& s)
    {
        if (!m_options.quiet)
            std::fprintf(m_out, "%s\n", s.c_str());
    }

private:
    // For example, 3 gives "/page3", which is appended to the directory.
    static std::string stem(int number) { return "/page" + std::to_string(number); }

    const JobDumpOptions& m_options;
    FILE* m_out;
    FILE* m_err;
    std::vector<PlaneInk> m_inks;
    std::vector<PlanePreview> m_previews;
    std::vector<std::pair<std::string, int>> m_planeFiles;  // path and write_pbm's result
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
    // On a framing error, job still holds everything read before it.
    const bool framed = read_job_stream(data, job, framing) == 0;
    for (const JobStreamError& w : job.warnings)
        report(err, "warning: ", w);

    DecodeOptions decode;
    if (!options.key.empty()) {
        // An empty decryptor means this build cannot decrypt. Decoding goes on without decryption,
        // and encrypted pages are reported as such.
        decode.decrypt = make_page_decryptor(options.key);
        if (!decode.decrypt)
            std::fprintf(err, "zeltrak-jobdump: note: this build cannot decrypt; encrypted pages stay undecoded\n");
    }

    // Everything read before a framing error is still shown: it tells where
    // the stream went wrong.
    dumper.line(job_summary(job));
    int number = 0;
    for (const JobPage& page : job.pages) {
        // The first incomplete page ends the listing, and later pages are not shown.
        if (!page.complete)
            break;
        ++number;
        JobStreamError e;
        // ok is passed as withFiles. Once anything has failed, such as a directory or an earlier
        // page, no more files are made, but summaries go on.
        const int rc = dumper.decode(job, page, decode, number, ok, e);
        PageContent content = PageContent::Decoded;
        if (rc < 0) {
            e.message = "page " + std::to_string(number) + ": " + e.message;
            report(err, "", e);
            content = PageContent::Undecodable;
            ok = false;
        } else if (rc == kPageNotDecoded) {
            content = page.has_data ? PageContent::Encrypted : PageContent::NoData;
        }
        dumper.line(page_summary(page, number, content, dumper.inks()));
        // Files are written only for decoded pages, and only while nothing has failed.
        if (content == PageContent::Decoded && ok)
            ok &= dumper.write_files(number, page);
    }
    // The framing error is reported last, after every page read before it.
    if (!framed) {
        report(err, "", framing);
        ok = false;
    }
    // The result is 0 only when framing succeeded, every page decoded and every file was written.
    return ok ? 0 : 1;
}

}  // namespace zeltrak::sim
