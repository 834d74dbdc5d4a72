// A job's settings in the words the filter reads: the model's option
// defaults, the job's IPP attributes and the raster of its first page,
// answered as the marked choices of a PPD would be.
#pragma once

#include "filter/JobOptions.h"
#include "ppd/ModelTable.h"

#include <pappl/pappl.h>

#include <map>
#include <string>

namespace zeltrak::papp {

class JobChoices : public filter::ChoiceSource {
public:
    // `header` is the first page's raster header (its resolution and colour
    // space); `collate`: collated copies asked for.
    JobChoices(const models::Model& model, const pappl_pr_options_t& options, const cups_page_header2_t& header,
               bool collate);

    const char* marked(const char* keyword) const override;
    const char* jobOption(const char*) const override { return nullptr; }
    const char* product() const override { return m_model.product; }
    bool colourDevice() const override { return m_model.colour; }
    void largestMedia(unsigned& widthPt, unsigned& lengthPt) const override;

    // The first of the model's constraints the choices break ("*Keyword
    // choice *Keyword choice"), "" when none: a CUPS queue refuses such a
    // job, and so does the app.
    std::string conflict() const;

    // Sets one choice (tests, and settings of the printer itself).
    void set(const std::string& keyword, const std::string& choice) { m_marked[keyword] = choice; }

private:
    const models::Model& m_model;
    std::map<std::string, std::string> m_marked;
};

// The PageSize choice of an IPP media size name: the model's own size, or
// "Custom" for any other.
std::string pageSizeChoice(const char* pwgName);

// The Duplex choice of an IPP "sides" value.
const char* duplexChoice(pappl_sides_t sides);

}  // namespace zeltrak::papp
