// The printer's state reasons and supplies, read from the device's IEEE 1284
// device ID and its status block.
#pragma once

#include <pappl/pappl.h>

#include <string>

namespace zeltrak::papp {

// PAPPL's status callback, called while the printer is idle: reads the
// device ID (over SNMP for a network printer, from the device otherwise),
// decodes its status block and sets the printer's state reasons and
// supplies. A printer that does not answer is marked offline.
bool updatePrinterStatus(pappl_printer_t* printer);

// After a job: the status of a network printer, asked over SNMP (the
// device itself is still the job's).
void refreshAfterJob(pappl_printer_t* printer, bool colourModel);

// The state reasons and supplies of a device ID (empty: no answer).
void applyDeviceId(pappl_printer_t* printer, bool colourModel, const std::string& deviceId);

// The host of a socket:// device URI, "" for any other.
std::string socketHost(const char* deviceUri);

}  // namespace zeltrak::papp
