// The scan bench's floor: one page over the scanner's protocol through the
// library's ScannerApi, every data answer read and written to a file (or
// dropped), with no cache and no conversion.
//   scan_transfer URI RESOLUTION MODE PAPER jpeg|raw [FILE]
// RESOLUTION, MODE and PAPER are the session's choices (e.g. 3 3 0 for 600
// dpi colour A4). Prints the bytes received.
#include "common/Variant.h"
#include "device/DeviceManager.h"
#include "scan/ScanGeometry.h"
#include "scan/ScanSettings.h"
#include "scan/ScanStatus.h"
#include "scan/ScannerApi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: scan_transfer URI RESOLUTION MODE PAPER jpeg|raw [FILE]\n");
        return 2;
    }
    Printer_struct printer {};
    std::snprintf(printer.deviceUri, sizeof printer.deviceUri, "%s", argv[1]);
    ScanSettings s;
    std::memset(&s, 0, sizeof s);
    s.resolution = std::atoi(argv[2]);
    s.colorMode = std::atoi(argv[3]);
    s.paperSize = std::atoi(argv[4]);
    s.raw = std::strcmp(argv[5], "raw") == 0 ? 1 : 0;
    if (compute_scan_geometry(&s) != 0)
        return 2;
    std::FILE* out = argc > 6 ? std::fopen(argv[6], "wb") : nullptr;
    if (argc > 6 && !out)
        return 1;

    DeviceManager manager(zeltrak::Variant::Library);
    ScannerApi api(&manager);
    std::vector<char> buffer(64 * 1024);
    int64_t received = 0;
    int result = 1;
    if (api.open(&printer) == 0 && api.lock() == 0 && api.set_parameters(&s) == 0) {
        for (;;) {
            ScanStatus status;
            if (api.get_scan_status(&status) != 0)
                break;
            if (status.kind == 's') {
                result = status.code == 0 ? 0 : 1;
                break;
            }
            if (status.kind != 'd' || status.length == 0 || status.length > buffer.size())
                break;
            const int n = int(status.length);
            if (api.get_scan_data(buffer.data(), n) != n || (out && std::fwrite(buffer.data(), 1, size_t(n), out) != size_t(n)))
                break;
            received += n;
        }
        api.unlock();
    }
    api.close();
    if (out && std::fclose(out) != 0)
        result = 1;
    std::printf("%lld\n", static_cast<long long>(received));
    return result;
}
