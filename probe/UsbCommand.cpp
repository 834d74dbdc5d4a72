// zeltrak-probe usb [-v]: the USB devices the system sees, with -v their descriptors.
#include "ProbeResult.h"
#include "Subcommand.h"

#include "device/UsbListing.h"

#include <cstring>

namespace probe {

int usb_main(int argc, char** argv)
{
    if (argc > 2 || (argc == 2 && std::strcmp(argv[1], "-v") != 0))
        return kUsageError;
    return zeltrak::test(argc, argv);
}

}  // namespace probe
