// Get-Jobs requests and the walk over the job groups of the reply.
#include "device/CupsJobs.h"

#include "common/FixedText.h"
#include "common/HexDigit.h"
#include "common/LogLine.h"
#include "common/SafeText.h"

#include <cups/cups.h>
#include <cups/language.h>
#include <cups/transcode.h>

#include <cstring>
#include <ctime>

namespace {

// Sent as requested-attributes. read_attribute decides which of the returned values reach a
// Job_struct and which are only logged.
const char* const jattrs[] = {"copies",
                              "job-id",
                              "job-k-octets",
                              "job-name",
                              "job-originating-user-name",
                              "job-printer-state-message",
                              "job-printer-uri",
                              "job-state",
                              "job-state-reasons",
                              "time-at-creation",
                              "time-at-completed",
                              "job-media-sheets-completed",
                              "job-media-sheets",
                              "document-name"};

// One job group's values before they are copied into a Job_struct. name and user point into the
// response and live only until ippDelete. printer has its own buffer because it is decoded.
struct JobValues {
    const char* name = nullptr;
    const char* user = nullptr;
    char printer[256] = {};
    int id = 0;
    int size = 0;
    int sheets = 0;
    int copies = 0;
    int state = 0;
    time_t created = 0;
};

// The queue name is the last segment of the job's printer URI, percent
// escapes decoded (CUPS escapes names that hold reserved characters).
void queue_from_uri(const char* uri, char (&out)[256])
{
    // Without a slash, out keeps what it held. For a fresh JobValues that is the empty string, so
    // the job is skipped.
    const char* slash = std::strrchr(uri, '/');
    if (!slash)
        return;
    const char* p = slash + 1;
    size_t n = 0;
    using zeltrak::hex_digit;
    // Stops one byte short of the buffer to leave room for the terminator, so longer names are cut
    // at 255 bytes.
    while (*p && n + 1 < sizeof out) {
        // Only a complete escape is decoded: "Office%20A" gives "Office A", while a lone '%' or a
        // "%4" at the end is copied as it stands.
        if (p[0] == '%' && hex_digit(p[1]) >= 0 && hex_digit(p[2]) >= 0) {
            out[n++] = static_cast<char>(hex_digit(p[1]) * 16 + hex_digit(p[2]));
            p += 3;
        } else {
            out[n++] = *p++;
        }
    }
    out[n] = '\0';
}

void format_time(time_t created, char (&out)[256])
{
    struct tm parts {};
    localtime_r(&created, &parts);
    cups_lang_t* language = cupsLangDefault();
    // %c is locale text. It is written straight into out when the CUPS language is UTF-8 or
    // unknown; otherwise it is converted from that charset to UTF-8.
    if (!language || language->encoding == CUPS_UTF8) {
        // strftime returns 0 when the text does not fit and leaves the buffer unspecified, so the
        // field is emptied.
        if (strftime(out, sizeof out, "%c", &parts) == 0)
            out[0] = '\0';
        return;
    }
    char local[256];
    if (strftime(local, sizeof local, "%c", &parts) == 0)
        local[0] = '\0';
    // When conversion fails, the local-charset text is kept rather than leaving the field empty.
    if (cupsCharsetToUTF8(reinterpret_cast<cups_utf8_t*>(out), local, sizeof out, language->encoding) < 0)
        zeltrak::copy_text(out, local);
}

void read_attribute(ipp_attribute_t* attr, JobValues& v)
{
    const char* name = ippGetName(attr);
    if (!name)
        return;
    const ipp_tag_t tag = ippGetValueTag(attr);
    // Dispatch goes by value tag first, so a known name sent with another tag (job-state as a
    // plain integer, say) is not read.
    if (tag == IPP_TAG_INTEGER) {
        // Only the first value of each attribute is read.
        const int value = ippGetInteger(attr, 0);
        if (!std::strcmp(name, "job-id"))
            v.id = value;
        else if (!std::strcmp(name, "job-k-octets"))
            v.size = value;
        else if (!std::strcmp(name, "time-at-creation"))
            v.created = value;
        else if (!std::strcmp(name, "job-media-sheets-completed"))
            v.sheets = value;
        else if (!std::strcmp(name, "copies"))
            v.copies = value;
        else if (!std::strcmp(name, "job-sheets-actual"))
            zeltrak::log_line("job-sheets-actual:%d", value);
        else if (!std::strcmp(name, "job-media-sheets"))
            zeltrak::log_line("job-media-sheets:%d", value);
    } else if (tag == IPP_TAG_URI) {
        if (!std::strcmp(name, "job-printer-uri"))
            queue_from_uri(ippGetString(attr, 0, nullptr), v.printer);
    } else if (tag == IPP_TAG_NAME) {
        if (!std::strcmp(name, "job-originating-user-name")) {
            v.user = ippGetString(attr, 0, nullptr);
        } else if (!std::strcmp(name, "job-name")) {
            v.name = ippGetString(attr, 0, nullptr);
            zeltrak::log_line("job name:%s", zeltrak::safe_text(v.name, 256).c_str());
        } else if (!std::strcmp(name, "document-name")) {
            zeltrak::log_line("document-name:%s", zeltrak::safe_text(ippGetString(attr, 0, nullptr), 256).c_str());
        }
    } else if (tag == IPP_TAG_ENUM) {
        if (!std::strcmp(name, "job-state"))
            v.state = ippGetInteger(attr, 0);
    }
}

}  // namespace

int cups_get_job_with_request(JobCallback callback, void* user, ipp_t* request)
{
    // cupsDoRequest frees the request in every case, so the caller hands over ownership. The
    // outcome is read afterwards through cupsLastError.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    const ipp_status_t error = cupsLastError();
    // These two statuses point to a scheduler that wants an older IPP version. The hint is only
    // logged, and the call returns 1.
    if (error == IPP_STATUS_ERROR_BAD_REQUEST || error == IPP_STATUS_ERROR_VERSION_NOT_SUPPORTED) {
        zeltrak::log_line("cups Error - add '/version=1.1' to server name.");
        ippDelete(response);
        return 1;
    }
    // Only statuses beyond the successful range fail. Successful-ok-ignored and
    // successful-ok-conflicting fall through to the walk.
    if (error > IPP_STATUS_OK_CONFLICTING) {
        zeltrak::log_line("cups: %s", zeltrak::safe_text(cupsLastErrorString(), 256).c_str());
        ippDelete(response);
        return 1;
    }
    // A success status with no reply counts as an empty job list.
    if (!response)
        return 0;

    Job_struct job;
    ipp_attribute_t* attr = ippFirstAttribute(response);
    // Each pass skips to the next job group, folds its attributes into a fresh JobValues and
    // reports it. The inner loops leave attr on the first attribute after the group, and the outer
    // loop resumes there.
    while (attr) {
        while (attr && ippGetGroupTag(attr) != IPP_TAG_JOB)
            attr = ippNextAttribute(response);
        if (!attr)
            break;
        JobValues v;
        while (attr && ippGetGroupTag(attr) == IPP_TAG_JOB) {
            read_attribute(attr, v);
            attr = ippNextAttribute(response);
        }
        // continue is safe here because attr already points past the skipped group.
        if (v.id == 0 || v.printer[0] == '\0')
            continue;
        // The record is reused for every job, so it is cleared to drop the previous job's text. A
        // callback must copy whatever it keeps.
        std::memset(&job, 0, sizeof job);
        // Names and users the scheduler withholds come out as "unknown".
        zeltrak::copy_text(job.jobName, v.name ? v.name : "unknown");
        zeltrak::copy_text(job.user, v.user ? v.user : "unknown");
        zeltrak::copy_text(job.printer, v.printer);
        format_time(v.created, job.timeText);
        job.id = v.id;
        job.size = v.size;
        job.sheetsCompleted = v.sheets;
        job.copies = v.copies;
        job.state = v.state;
        job.created = static_cast<int64_t>(v.created);
        // The callback's return value is ignored, so the walk cannot be stopped early.
        if (callback)
            callback(user, &job);
    }
    // Freed only after the walk, because name and user pointed into the reply until they were
    // copied.
    ippDelete(response);
    return 0;
}

int cups_get_job(JobCallback callback, void* user, const char* printer, const char* whichJobs, const char*)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    char uri[HTTP_MAX_URI];
    if (printer)
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                         "/printers/%s", printer);
    else
        zeltrak::copy_text(uri, "ipp://localhost/");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    // Without it the scheduler treats the asker as nobody in particular and
    // hides the private job values (name, user) even of the asker's own jobs.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(sizeof jattrs / sizeof jattrs[0]), nullptr, jattrs);
    // The keyword is not checked here; the scheduler judges it.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, whichJobs ? whichJobs : "all");
    return cups_get_job_with_request(callback, user, request);
}
