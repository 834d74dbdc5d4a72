// The drivers of the Printer Application, one per model of the model
// table, and the driver callback that describes a model to PAPPL.
#pragma once

#include "ppd/ModelTable.h"

#include <pappl/pappl.h>

#include <string>
#include <vector>

namespace zeltrak::papp {

// The driver name of a model: its PPD file name without ".ppd"
// ("tessaly-vireo-pc410dn").
std::string driverName(const models::Model& model);

// Every model as a PAPPL driver; the array lives as long as the process.
pappl_pr_driver_t* drivers(int& count);

const models::Model* modelOfDriver(const char* driverName);

bool driverCallback(pappl_system_t* system, const char* driverName, const char* deviceUri, const char* deviceId,
                    pappl_pr_driver_data_t* data, ipp_t** attrs, void* cbData);

// The driver of a printer found on a device, from its IEEE 1284 device ID;
// null when it is not one of the models.
const char* autoAddCallback(const char* deviceInfo, const char* deviceUri, const char* deviceId, void* data);

}  // namespace zeltrak::papp
