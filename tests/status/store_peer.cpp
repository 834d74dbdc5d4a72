// A second process on the status store: writes or reads one group, or writes and checks for a while.
//
//   store_peer write-status NAME K     saves the status derived from K under NAME
//   store_peer read-status NAME        prints the stored status of NAME as hex
//   store_peer stress SECONDS INDEX N  for SECONDS: writes its own status and
//       info group ("stress-INDEX") and the printer list, and reads those of
//       all N writers, checking that every group read belongs together.
//       Prints "writes W reads R" and one line per bad read; exit 1 on any.
#include "StoreRecordsForTest.h"

#include "status/StatusManager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using statustest::hex;

namespace {

struct ListCheck {
    std::vector<Printer_struct> seen;
};

int collect(void* user, Printer_struct* p)
{
    static_cast<ListCheck*>(user)->seen.push_back(*p);
    return 0;
}

int stress(int seconds, int index, int writers)
{
    StatusManager store;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    const std::string own = "stress-" + std::to_string(index);
    long writes = 0, reads = 0, bad = 0;
    for (uint32_t k = 1; std::chrono::steady_clock::now() < end; ++k) {
        const uint32_t value = k * 16 + static_cast<uint32_t>(index);
        PRINTER_STATUS s = statustest::status_for(value);
        PrinterInfo_struct info = statustest::info_for(own, value);
        if (store.saveStatusToFile(own.c_str(), &s) != 0 || store.savePrinterInfoToFile(own.c_str(), &info) != 0 ||
            store.savePrintersToFile(statustest::printers_for(value)) != 0) {
            std::printf("bad write %u\n", value);
            ++bad;
        }
        writes += 3;

        for (int other = 0; other < writers; ++other) {
            const std::string name = "stress-" + std::to_string(other);
            PRINTER_STATUS got;
            std::memset(&got, 0, sizeof got);
            if (store.getStatusFromFile(name.c_str(), &got) == 0) {
                ++reads;
                PRINTER_STATUS want = statustest::status_for(got.TotalCounter);
                if (std::memcmp(&got, &want, sizeof got) != 0) {
                    std::printf("bad status %s %s\n", name.c_str(), hex(&got, sizeof got).c_str());
                    ++bad;
                }
            }
            PrinterInfo_struct gotInfo;
            std::memset(&gotInfo, 0, sizeof gotInfo);
            if (store.getPrinterInfoFromFile(name.c_str(), &gotInfo) == 0) {
                ++reads;
                PrinterInfo_struct want =
                    statustest::info_for(name, static_cast<uint32_t>(gotInfo.status.PrinterStatus));
                if (std::memcmp(&gotInfo, &want, sizeof want) != 0) {
                    std::printf("bad info %s %s\n", name.c_str(), hex(&gotInfo, sizeof gotInfo).c_str());
                    ++bad;
                }
            }
        }
        ListCheck list;
        if (store.getPrintersFromFile(collect, &list) == 0 && !list.seen.empty()) {
            ++reads;
            unsigned gen = 0;
            std::sscanf(list.seen[0].makeAndModel, "gen-%u", &gen);
            QList<Printer_struct> want = statustest::printers_for(gen);
            bool same = static_cast<qsizetype>(list.seen.size()) == want.size();
            for (size_t i = 0; same && i < list.seen.size(); ++i)
                same = list.seen[i] == want[static_cast<qsizetype>(i)];
            if (!same) {
                std::printf("bad printer list of %zu, first %s\n", list.seen.size(), list.seen[0].makeAndModel);
                ++bad;
            }
        }
    }
    std::printf("writes %ld reads %ld\n", writes, reads);
    return bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string command = argc > 1 ? argv[1] : "";
    StatusManager store;
    if (command == "write-status" && argc == 4) {
        PRINTER_STATUS s = statustest::status_for(static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)));
        return store.saveStatusToFile(argv[2], &s) == 0 ? 0 : 1;
    }
    if (command == "read-status" && argc == 3) {
        PRINTER_STATUS s;
        std::memset(&s, 0, sizeof s);
        if (store.getStatusFromFile(argv[2], &s) != 0)
            return 1;
        std::printf("%s\n", hex(&s, sizeof s).c_str());
        return 0;
    }
    if (command == "stress" && argc == 5)
        return stress(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr, "usage: store_peer write-status NAME K | read-status NAME | stress SECONDS INDEX N\n");
    return 2;
}
