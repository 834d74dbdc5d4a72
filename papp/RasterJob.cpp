// The raster callbacks of a printer, driving the filter's page path.
#include "RasterJob.h"

#include "JobChoices.h"
#include "PageHeader.h"
#include "StatusUpdate.h"
#include "filter/FilterJob.h"
#include "filter/JobEnvironment.h"
#include "filter/JobOutput.h"
#include "filter/RuntimeLibraries.h"
#include "ppd/ModelTable.h"

#include <csignal>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>

namespace zeltrak::papp {

namespace {

// The colour engine reaches a page's lanes through process-wide state, so
// one job at a time runs through the page path; jobs of other printers wait
// for it at their start.
std::mutex gPagePath;

// The engine and the QR encoder, loaded with the first job and kept.
filter::RuntimeLibraries* libraries()
{
    static filter::RuntimeLibraries libs;
    static const bool loaded = libs.InitDllInterface(/*withHook=*/false);
    return loaded ? &libs : nullptr;
}

const models::Model* modelOf(pappl_job_t* job)
{
    pappl_pr_driver_data_t data;
    if (!papplPrinterGetDriverData(papplJobGetPrinter(job), &data))
        return nullptr;
    return static_cast<const models::Model*>(data.extension);
}

bool collateAsked(pappl_job_t* job)
{
    // As the queue's Collate option: off unless the job asks for it.
    ipp_attribute_t* attr = papplJobGetAttribute(job, "multiple-document-handling");
    const char* value = attr ? ippGetString(attr, 0, nullptr) : nullptr;
    return value && std::strcmp(value, "separate-documents-collated-copies") == 0;
}

// One job on its way through the page path.
struct RasterJob {
    RasterJob() : lock(gPagePath) {}

    std::unique_lock<std::mutex> lock;
    const models::Model* model = nullptr;
    pappl_device_t* device = nullptr;
    filter::JobEnvironment env;
    std::unique_ptr<filter::JobOutput> out;
    std::unique_ptr<filter::FilterJob> filterJob;
    volatile sig_atomic_t cancel = 0;   // set and read on the job's own thread
    bool collate = false;
    size_t cropOffset = 0;              // bytes of each line left of the printable area
    int status = 0;                     // the page path's, 0 while all is well

    void checkCancel(pappl_job_t* job)
    {
        if (papplJobIsCanceled(job))
            cancel = 1;
    }
};

RasterJob* rasterJob(pappl_job_t* job)
{
    return static_cast<RasterJob*>(papplJobGetData(job));
}

// PAPPL found a page header's depth or line length wrong and aborted the job
// before the page.
bool rasterBrokeOff(pappl_job_t* job)
{
    return (papplJobGetReasons(job) &
            (PAPPL_JREASON_DOCUMENT_FORMAT_ERROR | PAPPL_JREASON_DOCUMENT_UNPRINTABLE_ERROR)) != 0;
}

// Runs a step of the page path; what it throws stays here.
template <typename Step>
bool guarded(pappl_job_t* job, RasterJob* rj, Step step)
{
    try {
        step();
    } catch (const std::bad_alloc&) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Not enough memory for the page");
        rj->status = 1;
    } catch (const std::exception& e) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Unable to print the page: %s", e.what());
        rj->status = 1;
    }
    return rj->status == 0;
}

}  // namespace

bool rasterStartJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device)
{
    (void)options;
    auto rj = std::make_unique<RasterJob>();
    rj->model = modelOf(job);
    if (!rj->model) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "The printer has no model of this driver");
        return false;
    }
    if (!libraries()) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "The colour engine could not be loaded");
        return false;
    }
    rj->device = device;
    rj->collate = collateAsked(job);

    filter::JobEnvironment& env = rj->env;
    pappl_printer_t* printer = papplJobGetPrinter(job);
    env.jobId = std::to_string(papplJobGetID(job));
    env.user = papplJobGetUsername(job) ? papplJobGetUsername(job) : "";
    env.title = papplJobGetName(job) ? papplJobGetName(job) : "";
    env.copies = std::to_string(options->copies);
    env.deviceUri = papplPrinterGetDeviceURI(printer) ? papplPrinterGetDeviceURI(printer) : "";
    env.printer = papplPrinterGetName(printer);
    // No CUPS backend behind the device: the printer's status is read by
    // the application itself, never over a side channel.
    env.hasSoftware = false;
    // The filter's settings log is a CUPS queue's; jobs here log to PAPPL.
    env.settingsLogPath.clear();

    rj->out = std::make_unique<filter::JobOutput>([device](const void* data, size_t size) -> ssize_t {
        return papplDeviceWrite(device, data, size);
    });
    papplJobSetData(job, rj.release());
    return true;
}

bool rasterStartPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device, unsigned page)
{
    (void)device;
    (void)page;
    RasterJob* rj = rasterJob(job);
    if (!rj || rj->status != 0)
        return false;
    rj->checkCancel(job);
    cups_page_header2_t header = options->header;
    fitPageHeader(header, *options, rj->collate);
    rj->cropOffset = cropToPrintableArea(header);
    return guarded(job, rj, [&] {
        if (!rj->filterJob) {
            // The job's settings are read with its first page, whose raster
            // says the resolution the engine runs at.
            JobChoices choices(*rj->model, *options, header, rj->collate);
            const std::string conflict = choices.conflict();
            if (!conflict.empty()) {
                papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Option conflicts exist (%s). Unable to fix.", conflict.c_str());
                rj->status = 1;
                return;
            }
            rj->env.options = filter::readJobOptions(choices);
            rj->env.options.duplexMode = filter::duplexMode(choices.marked("Duplex"));
            rj->filterJob = std::make_unique<filter::FilterJob>(rj->env, *libraries(), *rj->out, nullptr,
                                                                &rj->cancel);
        }
        rj->status = rj->filterJob->beginPage(header);
        if (rj->status != 0)
            papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "The page cannot be printed (status %d)", rj->status);
    });
}

bool rasterWriteLine(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device, unsigned y,
                     const unsigned char* line)
{
    (void)options;
    (void)device;
    (void)y;
    RasterJob* rj = rasterJob(job);
    if (!rj || rj->status != 0 || !rj->filterJob)
        return false;
    rj->checkCancel(job);
    if (rj->cancel)
        return true;  // the page ends with the lines it has
    return guarded(job, rj, [&] { rj->filterJob->writeLine(line + rj->cropOffset); });
}

bool rasterEndPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device, unsigned page)
{
    (void)options;
    (void)page;
    RasterJob* rj = rasterJob(job);
    if (!rj || rj->status != 0 || !rj->filterJob)
        return false;
    rj->checkCancel(job);
    bool ok = guarded(job, rj, [&] { rj->status = rj->filterJob->endPage(); });
    papplDeviceFlush(device);
    return ok;
}

bool rasterEndJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device)
{
    (void)options;
    std::unique_ptr<RasterJob> rj(rasterJob(job));
    papplJobSetData(job, nullptr);
    if (!rj)
        return false;
    if (rj->filterJob && rj->status == 0 && rasterBrokeOff(job)) {
        // Refused as the filter refuses such a page: the pages already sent
        // end as a cancelled job, spooled ones are dropped.
        rj->status = rj->filterJob->refusePage(
            "Invalid raster page header: its depth or line length does not match its width.");
    }
    rj->checkCancel(job);
    if (rj->filterJob && rj->status == 0)
        guarded(job, rj.get(), [&] { rj->status = rj->filterJob->finish(); });
    rj->filterJob.reset();
    if (rj->out) {
        rj->out->flush();
        if (rj->out->error() && rj->status == 0) {
            papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Unable to send the job to the printer: %s",
                        std::strerror(rj->out->error()));
            rj->status = 1;
        }
    }
    papplDeviceFlush(device);
    refreshAfterJob(papplJobGetPrinter(job), rj->model->colour);
    return rj->status == 0;
}

}  // namespace zeltrak::papp
