// From a frontend's choices (resolution, mode, area in mm) to the session's
// choices and the part of the page image that makes the frame.
#pragma once

namespace zeltrak::sane {

enum FrameMode { kLineart = 1, kGray = 2, kColor = 3 };  // as the session counts them

// The resolutions the session delivers, ascending, ending with 0.
const int* frame_resolutions();

// The flatbed: the largest width and height of the session's paper sizes.
double flatbed_width_mm();
double flatbed_height_mm();

struct FrameChoice {
    int dpi = 300;
    int mode = kColor;
    double tlx = 0, tly = 0, brx = 0, bry = 0;  // mm; corners in any order
};

struct FramePlan {
    int resolution = 2;  // the session's resolution choice
    int paperSize = 0;   // the session's paper: the smallest that holds the area
    int x0 = 0, y0 = 0;  // first column and line of the frame in the page image
    int width = 0, lines = 0;
    int depth = 8;       // 1 for line art
    int channels = 3;    // 1 for gray and line art
    int bytesPerLine = 0;
};

// The plan of a choice: false for a resolution the session does not have.
// An area that no paper holds whole is cut to the paper that holds most of
// it; the frame is at least one pixel each way.
bool plan_frame(const FrameChoice& choice, FramePlan& plan);

}  // namespace zeltrak::sane
