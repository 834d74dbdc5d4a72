// The printer's state reasons and supplies, read from the device.
#include "StatusUpdate.h"

#include "device/SnmpDeviceIdQuery.h"
#include "filter/StatusQuery.h"
#include "filter/SupplyReport.h"
#include "ppd/ModelTable.h"
#include "status/PrinterStatus.h"

#include <cstdio>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

namespace zeltrak::papp {

namespace {

// The reasons the status block can raise, and PAPPL's bit for each.
struct ReasonBit {
    // Matched against the start of each active reason, so "opc-" catches every drum reason.
    const char* prefix;
    pappl_preason_t bit;
};
constexpr ReasonBit kReasonBits[] = {
    {"toner-low", PAPPL_PREASON_TONER_LOW},
    {"toner-empty", PAPPL_PREASON_TONER_EMPTY},
    {"media-jam", PAPPL_PREASON_MEDIA_JAM},
    {"cover-open", PAPPL_PREASON_COVER_OPEN},
    {"marker-supply-missing", PAPPL_PREASON_OTHER},
    {"opc-", PAPPL_PREASON_OTHER},  // the drum: near its end, or over
};

// The reason bits this file owns: each update raises some of them and clears the rest of this set,
// leaving the printer's other reason bits alone.
constexpr pappl_preason_t kManaged = PAPPL_PREASON_OFFLINE | PAPPL_PREASON_TONER_LOW | PAPPL_PREASON_TONER_EMPTY |
                                     PAPPL_PREASON_MEDIA_JAM | PAPPL_PREASON_COVER_OPEN | PAPPL_PREASON_OTHER;

// Network printers answer the device-ID object over SNMP.
std::string snmpDeviceId(const std::string& host)
{
    // A failed query gives "", which applyDeviceId reads as offline.
    char id[filter::kDeviceIdSize] = "";
    if (zeltrak::snmp_query_deviceid(host.c_str(), id, sizeof id) != 0)
        return {};
    return id;
}

// Socket URIs are asked over SNMP at their host; any other device is opened through PAPPL and
// asked for its ID, and one that cannot be opened reads as offline.
std::string readDeviceId(pappl_printer_t* printer)
{
    const std::string host = socketHost(papplPrinterGetDeviceURI(printer));
    if (!host.empty())
        return snmpDeviceId(host);
    char id[filter::kDeviceIdSize] = "";
    pappl_device_t* device = papplPrinterOpenDevice(printer);
    if (!device)
        return {};
    papplDeviceGetID(device, id, sizeof id);
    papplPrinterCloseDevice(printer);
    return id;
}

}  // namespace

std::string socketHost(const char* deviceUri)
{
    if (!deviceUri || std::strncmp(deviceUri, "socket://", 9) != 0)
        return {};
    std::string rest = deviceUri + 9;
    rest = rest.substr(0, rest.find_first_of("/?"));
    if (!rest.empty() && rest.front() == '[') {
        size_t close = rest.find(']');
        return close == std::string::npos ? std::string() : "udp6:" + rest.substr(0, close + 1);
    }
    return rest.substr(0, rest.find(':'));
}

void applyDeviceId(pappl_printer_t* printer, bool colourModel, const std::string& deviceId)
{
    // An empty ID raises offline and clears every other managed reason.
    if (deviceId.empty()) {
        papplPrinterSetReasons(printer, PAPPL_PREASON_OFFLINE, kManaged & ~PAPPL_PREASON_OFFLINE);
        return;
    }
    unsigned char block[filter::kStatusBlockSize] = {};
    if (!filter::DecodStatusFromDeviceID(deviceId.c_str(), block)) {
        // It answers, but says nothing of its state.
        papplPrinterSetReasons(printer, PAPPL_PREASON_NONE, kManaged);
        // On this path and the offline one the supplies keep their last values.
        return;
    }
    pappl_preason_t reasons = PAPPL_PREASON_NONE;
    // Each active reason raises the bit of every prefix it starts with; several reasons may share
    // PAPPL_PREASON_OTHER.
    for (const std::string& r : filter::activeReasons(block))
        for (const ReasonBit& b : kReasonBits)
            if (r.rfind(b.prefix, 0) == 0)
                reasons |= b.bit;
    papplPrinterSetReasons(printer, reasons, kManaged & ~reasons);

    static const struct { pappl_supply_color_t colour; const char* name; } kToners[] = {
        {PAPPL_SUPPLY_COLOR_CYAN, "Cyan Toner"},
        {PAPPL_SUPPLY_COLOR_MAGENTA, "Magenta Toner"},
        {PAPPL_SUPPLY_COLOR_YELLOW, "Yellow Toner"},
        {PAPPL_SUPPLY_COLOR_BLACK, "Black Toner"},
    };
    const std::vector<int> levels = filter::tonerLevels(block, colourModel);
    std::vector<pappl_supply_t> supplies;
    // Levels fill the toner table from its end: one level on a mono model gives only Black Toner,
    // and four give all. levels.size() must be at most four.
    const size_t first = std::size(kToners) - levels.size();
    for (size_t i = 0; i < levels.size(); ++i) {
        pappl_supply_t s{};
        s.color = kToners[first + i].colour;
        std::snprintf(s.description, sizeof s.description, "%s", kToners[first + i].name);
        s.is_consumed = true;
        // Any negative level becomes -1.
        s.level = levels[i] < 0 ? -1 : levels[i];
        s.type = PAPPL_SUPPLY_TYPE_TONER;
        supplies.push_back(s);
    }
    pappl_supply_t drum{};
    drum.color = PAPPL_SUPPLY_COLOR_NO_COLOR;
    std::snprintf(drum.description, sizeof drum.description, "Drum");
    drum.is_consumed = false;
    // The drum's life byte is read at the offset of its PRINTER_STATUS field; unlike the toners,
    // the drum is listed as not consumed.
    const int drumLevel = filter::markerLevel(block[offsetof(PRINTER_STATUS, DrumStatusLifeRemain)]);
    drum.level = drumLevel < 0 ? -1 : drumLevel;
    drum.type = PAPPL_SUPPLY_TYPE_OPC;
    supplies.push_back(drum);
    papplPrinterSetSupplies(printer, int(supplies.size()), supplies.data());
}

// Only socket printers are re-read after a job, over SNMP; other devices are left to
// updatePrinterStatus.
void refreshAfterJob(pappl_printer_t* printer, bool colourModel)
{
    const std::string host = socketHost(papplPrinterGetDeviceURI(printer));
    if (!host.empty())
        applyDeviceId(printer, colourModel, snmpDeviceId(host));
}

// Reached as the driver's status callback; fails without touching the printer when it has no
// driver data or no model extension.
bool updatePrinterStatus(pappl_printer_t* printer)
{
    pappl_pr_driver_data_t data;
    if (!papplPrinterGetDriverData(printer, &data) || !data.extension)
        return false;
    const auto* model = static_cast<const models::Model*>(data.extension);
    applyDeviceId(printer, model->colour, readDeviceId(printer));
    return true;
}

}  // namespace zeltrak::papp
