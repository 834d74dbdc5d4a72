// CUPS-Get-Printers over all queues, looking for a processing one on a device.
#include "device/CupsPrinterState.h"

#include "common/LogLine.h"
#include "common/SafeText.h"

#include <cups/cups.h>

#include <cstring>

namespace {

// Only the three values the match below needs are requested.
const char* const pattrs[] = {"device-uri", "printer-name", "printer-state"};

}  // namespace

int cups_get_printer_status(const char* deviceUri)
{
    // A null URI cannot match any queue, so the answer is "not busy" and CUPS is not asked.
    if (!deviceUri) {
        zeltrak::log_line("cups get printer url status:no device url!");
        return 0;
    }
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(sizeof pattrs / sizeof pattrs[0]), nullptr, pattrs);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    const ipp_status_t error = cupsLastError();
    // A version mismatch is logged with a hint and reported as 1, the same answer as busy.
    if (error == IPP_STATUS_ERROR_BAD_REQUEST || error == IPP_STATUS_ERROR_VERSION_NOT_SUPPORTED) {
        zeltrak::log_line("Error - add '/version=1.1' to server name.");
        ippDelete(response);
        return 1;
    }
    // A scheduler without any queue answers not-found: nobody prints then.
    if (error == IPP_STATUS_ERROR_NOT_FOUND) {
        ippDelete(response);
        return 0;
    }
    // A success status with no reply also gives 1, since nothing could be checked.
    if (error > IPP_STATUS_OK_CONFLICTING || !response) {
        zeltrak::log_line("cups get printer: %s", zeltrak::safe_text(cupsLastErrorString(), 256).c_str());
        ippDelete(response);
        return 1;
    }

    int result = 0;
    ipp_attribute_t* attr = ippFirstAttribute(response);
    // The walk stops at the first matching processing queue; later queues are not looked at.
    while (attr && result == 0) {
        while (attr && ippGetGroupTag(attr) != IPP_TAG_PRINTER)
            attr = ippNextAttribute(response);
        if (!attr)
            break;
        // Defaults for values a queue lacks. With no state the queue counts as idle and so never
        // matches; with no URI it compares as file:/dev/null.
        const char* uri = "file:/dev/null";
        const char* name = "";
        int state = IPP_PSTATE_IDLE;
        while (attr && ippGetGroupTag(attr) == IPP_TAG_PRINTER) {
            const char* attrName = ippGetName(attr);
            const ipp_tag_t tag = ippGetValueTag(attr);
            // Each value is taken only with its expected tag; any other tag leaves the default in
            // place.
            if (attrName && !std::strcmp(attrName, "device-uri") && tag == IPP_TAG_URI)
                uri = ippGetString(attr, 0, nullptr);
            else if (attrName && !std::strcmp(attrName, "printer-name") && tag == IPP_TAG_NAME)
                name = ippGetString(attr, 0, nullptr);
            else if (attrName && !std::strcmp(attrName, "printer-state") && tag == IPP_TAG_ENUM)
                state = ippGetInteger(attr, 0);
            attr = ippNextAttribute(response);
        }
        if (uri && !std::strcmp(uri, deviceUri) && state == IPP_PSTATE_PROCESSING) {
            zeltrak::log_line("cups printer: %s status is processing", zeltrak::safe_text(name, 256).c_str());
            result = 1;
        }
    }
    ippDelete(response);
    return result;
}
