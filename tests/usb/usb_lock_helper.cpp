// A second process for the USB lock tests: holds locks, plays the scanner driver, opens devices.
//
// Besides the lock commands, one line each:
//   scan PATH INFO BUS ADDRESS URI            the scanner driver: writes its
//                                            info file, then locks PATH
//   open URI INTERFACE | close               a UsbIO of this process
#include "LockHelper.h"

#include "device/UsbIO.h"

#include <QSettings>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    testsupport::LockHelper helper(argc, argv);
    UsbIO io(helper.variant());
    return helper.serve([&](const std::string& command, std::istringstream& words) {
        if (command == "scan") {
            std::string path, info, bus, address, uri;
            words >> path >> info >> bus >> address >> uri;
            {
                // As the scanner driver writes it.
                QSettings settings(QString::fromStdString(info), QSettings::NativeFormat);
                settings.setValue("Bus_Number", std::stoi(bus));
                settings.setValue("Device_Address", std::stoi(address));
                settings.setValue("Device_Uri", QString::fromStdString(uri));
            }
            std::printf("scan %d\n", helper.locker().lock(path.c_str()));
        } else if (command == "open") {
            std::string uri;
            int interface = -1;
            words >> uri >> interface;
            int r = io.resolveUrl(uri.c_str());
            if (r == 0)
                r = io.open(interface);
            std::printf("open %d\n", r);
        } else if (command == "close") {
            std::printf("close %d\n", io.close());
        } else {
            return false;
        }
        return true;
    });
}
