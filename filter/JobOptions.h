// The job settings the filter takes from the PPD and the job's options.
#pragma once

#include <cups/ppd.h>

#include <string>

namespace zeltrak::filter {

struct JobOptions {
    int pageRow = 0;               // pagemodel
    bool colourDevice = false;     // the PPD's ColorDevice: cyan, magenta, yellow and black toner
    int dpi = 600;                 // from DrvResolution
    int duplexMode = 0;            // g_DuplexMode
    bool autoDuplex = false;       // g_autoDuplex
    bool collate = false;          // CollateMode
    bool skipBlankPages = false;   // SkipBlankPage
    bool encryption = false;       // EncryptionData
    bool printTrace = true;        // printerQRcode
    int tonerMode = 0;             // TonerMode
    bool imageRotation = false;    // imagerotationflag
    bool mediaCovers = false;      // MediaType "Covers" marked
    bool barcodeMode = false;      // read, no further effect
    bool imageEnh = false;         // read, no further effect
    int mmsi = 0;                  // 0 none, 1 Off, 2 All, 3 A4LTR, 4 FW; no further effect

    // Colour engine adjustments.
    int brightness = 0;            // StpBrightness - 200 when 100..1000
    int contrast[4] = {};          // background, image, graphic, text
    int chroma[4] = {};
    int balanceK[3] = {};          // codes for High, Mid, Low
    int balanceC[3] = {};
    int balanceM[3] = {};
    int balanceY[3] = {};
    int imageType = 0;             // colour pages
    bool complementary = false;    // IAM "Complementary" (colour pages)
    bool grayGuarantee = false;
    int screen = 0;                // 0, 0x200 or 0x300

    bool pageSizeMarked = false;   // PageSize, Media or PageRegion marked
    // The largest media the model takes, in points: its largest page size or
    // the top of its custom-size range. 0 when the PPD names none.
    unsigned maxMediaWidthPt = 0;
    unsigned maxMediaLengthPt = 0;
};

// Where a job's settings are read from: the marked choices of the queue's
// PPD, or (in the Printer Application) the model table and the job's IPP
// attributes. Both answer with the PPD's choice keywords.
class ChoiceSource {
public:
    virtual ~ChoiceSource() = default;
    // The marked choice of a PPD keyword, null when none is marked.
    virtual const char* marked(const char* keyword) const = 0;
    // A job option given by name (the PageSize fallback), null when absent.
    virtual const char* jobOption(const char* name) const = 0;
    // The PPD's Product attribute, null when it has none.
    virtual const char* product() const = 0;
    // Cyan, magenta, yellow and black toner.
    virtual bool colourDevice() const = 0;
    // The largest page the model takes, in points (0 when it names none).
    virtual void largestMedia(unsigned& widthPt, unsigned& lengthPt) const = 0;
};

// Reads the options that do not depend on duplex re-marking (everything but
// Duplex, read by readDuplex).
JobOptions readJobOptions(const ChoiceSource& source);
// The same from a PPD with the job's parsed options.
JobOptions readJobOptions(ppd_file_t* ppd, int numOptions, cups_option_t* options);

// Reads Duplex and re-marks the choice; returns false on a conflict.
bool readDuplex(ppd_file_t* ppd, JobOptions& opt);
// Duplex mode of a Duplex choice: 1 DuplexNoTumble, 2 DuplexTumble, else 0.
int duplexMode(const char* choice);
// The Screen choice a job gets at its DrvResolution choice: "Fine Detail" is
// offered at 1200 dpi only, as at 600 dpi the engine record reads it as
// "Smooth Gradation"; a job that still asks for it there (an option saved
// before, a client that ignores constraints) gets "Gradation", the planes it
// always got, rather than no print. Any other screen as it is.
const char* screenAtResolution(const char* screen, const char* resolution);

// Value parsers shared with the tests.
int balanceCode(const char* level);            // "+3".."-3" -> 6..1, "0" -> 0
int adjustmentValue(const char* choice);       // contrast/chroma choice -> -100..100
int brightnessValue(const char* choice);       // StpBrightness choice -> value - 200 or 0
int balanceWord(const int codes[3]);           // High*256 + Mid*16 + Low

}  // namespace zeltrak::filter
