// Reading the stand-in backend's settings from the environment.
#include "BackendSettings.h"

#include <cerrno>
#include <cstdlib>

namespace zeltrak::usbbackend {

namespace {

constexpr const char* kPrinterVariable = "ZELTRAK_USBSIM_PRINTER";
constexpr const char* kSnmpVariable = "ZELTRAK_USBSIM_SNMP";

int parse_address(const std::string& text, std::string& address, int& port)
{
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        return -1;
    const std::string portText = text.substr(colon + 1);
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(portText.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value <= 0 || value > 65535)
        return -1;
    address = text.substr(0, colon);
    port = static_cast<int>(value);
    return 0;
}

}  // namespace

int read_settings(BackendSettings& settings, std::string& error)
{
    const char* printer = std::getenv(kPrinterVariable);
    if (!printer || !*printer) {
        error = std::string(kPrinterVariable) + " is not set: no simulated printer to send the job to";
        return -1;
    }
    settings.printerSocket = printer;
    const char* snmp = std::getenv(kSnmpVariable);
    if (snmp && *snmp && parse_address(snmp, settings.snmpAddress, settings.snmpPort) != 0) {
        error = std::string(kSnmpVariable) + " is not ADDRESS:PORT: " + snmp;
        return -1;
    }
    return 0;
}

}  // namespace zeltrak::usbbackend
