// The drivers of the Printer Application, one per model.
#include "ModelDriver.h"

#include "RasterJob.h"
#include "StatusUpdate.h"
#include "VendorOption.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace zeltrak::papp {

namespace {

// Margins in hundredths of millimetres: 11.88 points each side, none at
// the top and bottom.
int sideMargin()
{
    // Points to hundredths of millimetres, rounded: points × 2540 / 72, so 11.88 pt gives 419.
    return int(std::lround(models::kSideMarginPt * 2540.0 / 72.0));
}

// Clears the whole collection first so unset fields are zero, takes the size from the PWG registry
// when it knows the name and otherwise converts the table's points, and sets the auto source and
// the first media type of the table.
void setMedia(pappl_media_col_t& col, const models::MediaSize& size)
{
    std::memset(&col, 0, sizeof col);
    pwg_media_t* pwg = pwgMediaForPWG(size.pwgName);
    col.size_width = pwg ? pwg->width : int(std::lround(size.widthPt * 2540.0 / 72.0));
    col.size_length = pwg ? pwg->length : int(std::lround(size.lengthPt * 2540.0 / 72.0));
    std::snprintf(col.size_name, sizeof col.size_name, "%s", size.pwgName);
    col.left_margin = col.right_margin = sideMargin();
    col.top_margin = col.bottom_margin = 0;
    std::snprintf(col.source, sizeof col.source, "auto");
    std::snprintf(col.type, sizeof col.type, "%s", models::mediaTypes().front().pwgName);
}

}  // namespace

// Strips the extension only when the name is longer than ".ppd" itself; the match is
// case-sensitive.
std::string driverName(const models::Model& model)
{
    std::string name = model.fileName;
    const std::string ext = ".ppd";
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
        name.resize(name.size() - ext.size());
    return name;
}

// Two static tables are built on the first call: kEntries owns the strings, and kDrivers points
// into them, so the pointers handed to PAPPL stay valid for the process. Entry i's extension is
// models()[i], which holds because both tables are built in model order.
pappl_pr_driver_t* drivers(int& count)
{
    struct Entry {
        std::string name, description, deviceId;
    };
    static const std::vector<Entry> kEntries = [] {
        std::vector<Entry> entries;
        for (const models::Model& m : models::models())
            entries.push_back({driverName(m), m.makeAndModel(), m.deviceId});
        return entries;
    }();
    // Must be built after kEntries, whose strings its char pointers refer to; function-local
    // statics are initialised in the order control reaches them.
    static std::vector<pappl_pr_driver_t> kDrivers = [] {
        std::vector<pappl_pr_driver_t> list;
        for (size_t i = 0; i < kEntries.size(); ++i)
            list.push_back({kEntries[i].name.c_str(), kEntries[i].description.c_str(), kEntries[i].deviceId.c_str(),
                            const_cast<models::Model*>(&models::models()[i])});
        return list;
    }();
    count = int(kDrivers.size());
    return kDrivers.data();
}

// Linear search by driverName; a null name or no match gives null.
const models::Model* modelOfDriver(const char* name)
{
    if (!name)
        return nullptr;
    for (const models::Model& m : models::models())
        if (driverName(m) == name)
            return &m;
    return nullptr;
}

// Logs and fails for an unknown driver name; otherwise stores the model as the driver's extension,
// which the raster and status callbacks read back, and fills PAPPL's capabilities from the model
// table.
bool driverCallback(pappl_system_t* system, const char* name, const char* deviceUri, const char* deviceId,
                    pappl_pr_driver_data_t* data, ipp_t** attrs, void* cbData)
{
    (void)deviceUri;
    (void)deviceId;
    (void)cbData;
    const models::Model* model = modelOfDriver(name);
    if (!model) {
        papplLog(system, PAPPL_LOGLEVEL_ERROR, "No driver named \"%s\"", name ? name : "");
        return false;
    }

    data->extension = const_cast<models::Model*>(model);
    data->rstartjob_cb = rasterStartJob;
    data->rstartpage_cb = rasterStartPage;
    data->rwriteline_cb = rasterWriteLine;
    data->rendpage_cb = rasterEndPage;
    data->rendjob_cb = rasterEndJob;
    data->status_cb = updatePrinterStatus;

    std::snprintf(data->make_and_model, sizeof data->make_and_model, "%s", model->makeAndModel().c_str());
    data->ppm = models::kPagesPerMinute;
    // Monochrome models report no colour speed.
    data->ppm_color = model->colour ? models::kPagesPerMinute : 0;
    data->kind = PAPPL_KIND_DOCUMENT;
    data->has_supplies = true;
    // Raster only: the page path takes 8-bit gray and RGB lines. Named, as
    // PAPPL compares a job's format with it and a job of a format it cannot
    // convert would otherwise bring the server down.
    data->format = "image/pwg-raster";

    // The engine takes 8-bit gray and, on colour models, 8-bit RGB raster.
    data->raster_types = PAPPL_PWG_RASTER_TYPE_SGRAY_8 | (model->colour ? PAPPL_PWG_RASTER_TYPE_SRGB_8 : 0);
    data->force_raster_type = PAPPL_PWG_RASTER_TYPE_NONE;
    data->color_supported = PAPPL_COLOR_MODE_AUTO | PAPPL_COLOR_MODE_MONOCHROME |
                            (model->colour ? PAPPL_COLOR_MODE_COLOR : 0);
    data->color_default = model->colour ? PAPPL_COLOR_MODE_COLOR : PAPPL_COLOR_MODE_MONOCHROME;
    data->content_default = PAPPL_CONTENT_AUTO;
    data->quality_default = IPP_QUALITY_NORMAL;
    data->scaling_default = PAPPL_SCALING_AUTO;
    data->orient_default = IPP_ORIENT_NONE;

    // Every model prints both sides: with its duplex unit, or by asking the
    // user to turn the stack over (the page path orders the pages for that).
    data->duplex = PAPPL_DUPLEX_NORMAL;
    data->sides_supported = PAPPL_SIDES_ONE_SIDED | PAPPL_SIDES_TWO_SIDED_LONG_EDGE | PAPPL_SIDES_TWO_SIDED_SHORT_EDGE;
    data->sides_default = PAPPL_SIDES_ONE_SIDED;

    data->num_resolution = 0;
    // kResolutions must fit PAPPL's resolution arrays; its first entry becomes the default.
    for (int r : models::kResolutions) {
        data->x_resolution[data->num_resolution] = r;
        data->y_resolution[data->num_resolution] = r;
        ++data->num_resolution;
    }
    data->x_default = data->y_default = models::kResolutions[0];

    data->borderless = false;
    data->left_right = sideMargin();
    data->bottom_top = 0;

    data->num_media = 0;
    for (const models::MediaSize& m : models::mediaSizes())
        data->media[data->num_media++] = m.pwgName;
    // Static because the driver data keeps only the pointers. The custom range is written in
    // inches, points / 72: for example 612 × 1008 pt gives custom_max_8.5x14in.
    static char customMin[64], customMax[64];
    std::snprintf(customMin, sizeof customMin, "custom_min_%gx%gin", models::kMinCustomWidthPt / 72.0,
                  models::kMinCustomLengthPt / 72.0);
    std::snprintf(customMax, sizeof customMax, "custom_max_%gx%gin", models::kMaxCustomWidthPt / 72.0,
                  models::kMaxCustomLengthPt / 72.0);
    data->media[data->num_media++] = customMin;
    data->media[data->num_media++] = customMax;

    data->num_source = 1;
    data->source[0] = "auto";
    // defaultMediaSize indexes mediaSizes; the one "auto" source is loaded with that same default.
    setMedia(data->media_default, models::mediaSizes()[size_t(models::defaultMediaSize())]);
    data->media_ready[0] = data->media_default;

    data->num_type = 0;
    for (const models::MediaType& t : models::mediaTypes())
        data->type[data->num_type++] = t.pwgName;

    // The model's options that matter to users, as vendor attributes.
    data->num_vendor = 0;
    // A fresh IPP message is made when none was passed in, so the vendor attributes have somewhere
    // to go.
    if (!*attrs)
        *attrs = ippNew();
    for (const models::Option& o : models::options()) {
        // Options the model does not offer, those with no IPP kind, and any past PAPPL_MAX_VENDOR
        // are left out without a log; the stored pointer is the option's own ippName string, so
        // the option table must outlive the printer.
        if (!models::offers(*model, o) || ippKind(o) == IppKind::None || data->num_vendor >= PAPPL_MAX_VENDOR)
            continue;
        data->vendor[data->num_vendor++] = o.ippName.c_str();
        addVendorAttributes(o, *attrs);
    }
    return true;
}

// Parses the IEEE 1284 ID, falling back to the long keys MANUFACTURER and MODEL when MFG or MDL is
// absent; the manufacturer must equal kManufacturer exactly (strcmp, case-sensitive).
const char* autoAddCallback(const char* deviceInfo, const char* deviceUri, const char* deviceId, void* data)
{
    (void)deviceInfo;
    (void)deviceUri;
    (void)data;
    if (!deviceId)
        return nullptr;
    cups_option_t* pairs = nullptr;
    int n = papplDeviceParseID(deviceId, &pairs);
    const char* mfg = cupsGetOption("MFG", n, pairs);
    if (!mfg)
        mfg = cupsGetOption("MANUFACTURER", n, pairs);
    const char* mdl = cupsGetOption("MDL", n, pairs);
    if (!mdl)
        mdl = cupsGetOption("MODEL", n, pairs);
    const char* found = nullptr;
    if (mfg && mdl && std::strcmp(mfg, models::kManufacturer) == 0) {
        // The printer reports its model with or without the maker's name.
        const models::Model* model = models::findModel(mdl);
        if (model) {
            int count = 0;
            pappl_pr_driver_t* list = drivers(count);
            // The driver found is the one whose extension is that model; its name points into the
            // static driver table, so it stays valid after the parsed pairs are freed.
            for (int i = 0; i < count; ++i)
                if (list[i].extension == model)
                    found = list[i].name;
        }
    }
    // Freed on every path, whether or not a driver matched.
    cupsFreeOptions(n, pairs);
    return found;
}

}  // namespace zeltrak::papp
