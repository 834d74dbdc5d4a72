// The table of supported printer models with their USB identification.
#pragma once

#include "common/Export.h"

#include <cstddef>

namespace zeltrak {

struct SupportedModel {
    const char* modelText;  // prefix of the queue's make-and-model text
    int series;             // what getModelSerial reports
    const char* modelWord;  // what getpidvid looks for in a device URI
    int productId;          // USB idProduct
};

// The maker's USB idVendor, shared by every model.
ZELTRAK_EXPORT extern const int kUsbVendorId;
// The USB interface of the printer's command channel, the same for all models.
extern const int kUsbInterface;

// The rows in table order (the look-ups depend on it).
ZELTRAK_EXPORT const SupportedModel* supported_models(size_t* count);

}  // namespace zeltrak
