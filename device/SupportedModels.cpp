// The supported models: make-and-model prefix, series, model word, USB product id.
#include "device/SupportedModels.h"

namespace zeltrak {

const int kUsbVendorId = 0x3A1B;
const int kUsbInterface = 1;

namespace {

const SupportedModel kModels[] = {
    {"Tessaly Vireo PA1100N", 17, "PA1100N", 0x0101},
    {"Tessaly Vireo PA1200DN", 21, "PA1200DN", 0x0102},
    {"Tessaly Vireo PB41DN", 21, "PB41DN", 0x0103},
    {"Tessaly Vireo PB52DN", 21, "PB52DN", 0x0104},
    {"Tessaly Vireo PC410DN", 22, "PC410DN", 0x0105},
    {"Tessaly Vireo PC520DN", 22, "PC520DN", 0x0106},
};

}  // namespace

const SupportedModel* supported_models(size_t* count)
{
    if (count)
        *count = sizeof kModels / sizeof kModels[0];
    return kModels;
}

}  // namespace zeltrak
