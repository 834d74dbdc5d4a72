// One colour-engine instance: its record, its settings and its converter.
#pragma once

#include <memory>

#include "PrintConverter.h"
#include "ScanConverter.h"
#include "kolris.h"

namespace kolris {

class Instance {
public:
    // Null when the record cannot be served.
    static std::unique_ptr<Instance> open(const KolrisParam& param);

    void setAdjust(const int* adjust);
    void create();
    int setLanes(int lanes, int lane);
    int setTonerMode(int mode);
    int convert(const uint8_t* in, uint8_t* out, int lines, int lineIndex);

private:
    explicit Instance(const KolrisParam& param) : param_(param) {}
    bool isPrint() const;
    ToneParams toneParams() const;
    // Settings take effect at the next conversion call, so a setup sequence
    // builds the tables once.
    bool rebuild();
    int convertPrint(const uint8_t* in, int lines, int lineIndex);
    int convertScan(const uint8_t* in, uint8_t* out, int lines, int lineIndex);

    KolrisParam param_;
    int adjust_[KOLRIS_ADJUST_INTS] = {};
    int lanes_ = 1;
    int lane_ = 0;
    int tonerMode_ = 0;
    bool dirty_ = true;
    std::unique_ptr<PrintConverter> print_;
    std::unique_ptr<ScanConverter> scan_;
};

}  // namespace kolris
