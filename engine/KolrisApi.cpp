// Exported entry points of the colour engine and its table of open instances.
#include <atomic>
#include <exception>

#include "Instance.h"
#include "kolris.h"

namespace {

// Handles index this table. Opening claims a free slot with a compare and
// swap, so instances on different threads never share anything else.
std::atomic<kolris::Instance*> gSlots[KOLRIS_MAX_INSTANCES];

// Gives null for a handle outside the table or for a free slot. The acquire load pairs with the
// acq_rel exchange in InitKOLRIS, so a caller sees the instance as fully built.
kolris::Instance* find(long handle) {
    if (handle < 0 || handle >= KOLRIS_MAX_INSTANCES) return nullptr;
    return gSlots[handle].load(std::memory_order_acquire);
}

}  // namespace

extern "C" {

long InitKOLRIS(const KolrisParam* param) {
    if (!param) return -1;
    std::unique_ptr<kolris::Instance> instance;
    // Exceptions from open (allocation, table building) must not cross the C boundary, so they
    // become -1, like a record that cannot be served.
    try {
        instance = kolris::Instance::open(*param);
    } catch (const std::exception&) {
        return -1;
    }
    if (!instance) return -1;
    // Takes the first free slot. Ownership moves to the table only after the compare and swap
    // succeeds. If every slot is taken, the unique_ptr destroys the instance and -1 is returned.
    for (long h = 0; h < KOLRIS_MAX_INSTANCES; ++h) {
        kolris::Instance* expected = nullptr;
        if (gSlots[h].compare_exchange_strong(expected, instance.get(), std::memory_order_acq_rel)) {
            instance.release();
            return h;
        }
    }
    return -1;
}

int StartAdjustJob(long handle, const int* adjust) {
    kolris::Instance* instance = find(handle);
    if (!instance) return -1;
    instance->setAdjust(adjust);
    return 0;
}

int CreateKOLRIS(long handle) {
    kolris::Instance* instance = find(handle);
    if (!instance) return -1;
    instance->create();
    return 0;
}

int UpdateScreenThread(long handle, int lanes, int lane) {
    kolris::Instance* instance = find(handle);
    return instance ? instance->setLanes(lanes, lane) : -1;
}

int UpdateScreenTonerTRC(long handle, int tonerMode, int /*reserved*/) {
    kolris::Instance* instance = find(handle);
    return instance ? instance->setTonerMode(tonerMode) : -1;
}

int KOLRIS(long handle, const unsigned char* in, unsigned char* out, int lines, int lineIndex) {
    kolris::Instance* instance = find(handle);
    if (!instance) return -1;
    try {
        return instance->convert(in, out, lines, lineIndex);
    } catch (const std::exception&) {
        return -1;
    }
}

int EndKOLRIS(long handle) {
    if (handle < 0 || handle >= KOLRIS_MAX_INSTANCES) return -1;
    // Exchanging with null lets only one of two concurrent EndKOLRIS calls get the pointer and
    // delete it. The other sees null and returns -1.
    kolris::Instance* instance = gSlots[handle].exchange(nullptr, std::memory_order_acq_rel);
    if (!instance) return -1;
    delete instance;
    return 0;
}

// Reports 0 for any open handle and never reads its other arguments.
int StartColorAdjust(long handle, const int* /*adjust*/) { return find(handle) ? 0 : -1; }

int UpdateScreenTRC(long handle, int /*mode*/, int /*reserved*/) { return find(handle) ? 0 : -1; }

}  // extern "C"
