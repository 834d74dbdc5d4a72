// UIConfig: the library's configuration constants and the supported-model look-ups.
#pragma once

#include "common/Export.h"
#include "common/Variant.h"
#include "device/Printer_struct.h"

#include <QString>

class ZELTRAK_EXPORT UIConfig {
public:
    // Default of the library's log_file and its settings file.
    static const char* const log_file;
    static const char* const g_config_file;

    // USB transport: UsbIO::open's own result codes and its lock files
    static constexpr int usb_error_printing = 1;      // a queue of the device prints, or CUPS cannot be asked
    static constexpr int usb_error_scanning = 106;    // the device is being scanned
    static constexpr int usb_error_usb_locked = 256;  // the USB access lock cannot be taken
    static const char* const lock_stm_file;           // USB access lock
    static const char* const lock_vopscan_info_file;  // device-in-use marker
    static const char* const lock_scan_file;          // scanner lock of the scanner driver
    static const char* const lock_scan_info_file;     // which device the scanner driver scans

    // The status store shared by every process, and its lock file.
    static const char* const status_file;
    static const char* const status_lock_file;

    // The series of the first model whose text begins the printer's
    // make-and-model text (case matters); 0 for an unknown model.
    static int getModelSerial(Printer_struct* printer);

    // 1 for a known model, 0 for an unknown one and for a device URI with a
    // bracketed IPv6 link-local host ("://[fe80" in any letter case).
    // Tool variant: logs the queue and its model and accepts every printer.
    static int isDeviceSupported(Printer_struct* printer, zeltrak::Variant variant);
    // The same for the process's variant (zeltrak::variant()).
    static int isDeviceSupported(Printer_struct* printer);

    // Finds the first model word (in table order, case-sensitive) contained
    // in model and yields its USB product id, the maker's vendor id and the
    // interface; 0. Without a hit: -1 with pid -1 and vid the maker's
    // (interface untouched).
    // Tool variant: pid and vid -1, interface 0, result -1, so printers are
    // found by serial number alone.
    static int getpidvid(const QString& model, int& pid, int& vid, int& interface, zeltrak::Variant variant);
    // The same for the process's variant (zeltrak::variant()).
    static int getpidvid(const QString& model, int& pid, int& vid, int& interface);
};
