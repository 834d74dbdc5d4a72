// ScanOptions: the options a frontend sets on a scanner, with their SANE descriptors.
#pragma once

#include "sane/ScanFrame.h"

#include <sane/sane.h>

namespace zeltrak::sane {

enum OptionIndex {
    OPT_NUM_OPTIONS,
    OPT_MODE_GROUP,
    OPT_MODE,
    OPT_RESOLUTION,
    OPT_SOURCE,
    OPT_GEOMETRY_GROUP,
    OPT_TL_X,
    OPT_TL_Y,
    OPT_BR_X,
    OPT_BR_Y,
    OPT_ENHANCEMENT_GROUP,
    OPT_BRIGHTNESS,
    OPT_CONTRAST,
    OPT_COMPRESSION,
    OPT_COUNT
};

class ScanOptions {
public:
    ScanOptions();

    const SANE_Option_Descriptor* descriptor(SANE_Int option) const;
    // SANE's sane_control_option for one handle: reads or sets a value,
    // checked against its constraint (fixed values are moved into their
    // range and reported inexact). Automatic values are not offered.
    SANE_Status control(SANE_Int option, SANE_Action action, void* value, SANE_Int* info);

    // The frame the current values ask for, and the session's other choices.
    FrameChoice frame_choice() const;
    bool jpeg_transfer() const;
    int brightness() const;  // 0..100, 50 leaves the image as scanned
    int contrast() const;

private:
    SANE_Option_Descriptor m_desc[OPT_COUNT];
    char m_mode[16];
    char m_source[16];
    char m_compression[16];
    SANE_Word m_resolution;
    SANE_Fixed m_geometry[4];  // tl-x, tl-y, br-x, br-y
    SANE_Word m_brightness, m_contrast;
    SANE_Word m_resolutionList[8];
    SANE_Range m_xRange, m_yRange, m_percentRange;
};

}  // namespace zeltrak::sane
