// A second process for the USB lock tests: holds locks, plays the scanner driver, opens devices.
//
// Reads one command per line and answers each with one line:
//   lock PATH | trylock PATH | unlock        FileLocker (answer: the result)
//   scan PATH INFO BUS ADDRESS URI            the scanner driver: writes its
//                                            info file, then locks PATH
//   open URI INTERFACE | close               a UsbIO of this process
//   die                                      killed by SIGKILL, no answer
// Argument "--tool" runs the management tool's variant.
#include "common/FileLocker.h"
#include "common/Variant.h"
#include "device/UsbIO.h"

#include <QCoreApplication>
#include <QSettings>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const zeltrak::Variant variant =
        argc > 1 && !std::strcmp(argv[1], "--tool") ? zeltrak::Variant::Tool : zeltrak::Variant::Library;
    // The log settings follow the process's variant; the objects get theirs explicitly.
    zeltrak::set_variant(variant);
    FileLocker locker(variant);
    UsbIO io(variant);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "lock" || command == "trylock") {
            std::string path;
            words >> path;
            int r = command == "lock" ? locker.lock(path.c_str()) : locker.trylock(path.c_str());
            std::printf("%s %d\n", command.c_str(), r);
        } else if (command == "unlock") {
            std::printf("unlock %d\n", locker.unlock());
        } else if (command == "scan") {
            std::string path, info, bus, address, uri;
            words >> path >> info >> bus >> address >> uri;
            {
                // As the scanner driver writes it.
                QSettings settings(QString::fromStdString(info), QSettings::NativeFormat);
                settings.setValue("Bus_Number", std::stoi(bus));
                settings.setValue("Device_Address", std::stoi(address));
                settings.setValue("Device_Uri", QString::fromStdString(uri));
            }
            std::printf("scan %d\n", locker.lock(path.c_str()));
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
        } else if (command == "die") {
            std::fflush(stdout);
            raise(SIGKILL);
        } else {
            std::printf("unknown %s\n", command.c_str());
        }
        std::fflush(stdout);
    }
    return 0;
}
