// The PJL job header that opens every job stream.
#pragma once

#include <string>

namespace zeltrak::filter {

// Everything the job header depends on, gathered by the job flow so that the
// header itself is a pure function of it.
struct JobHeaderParams {
    bool usbLeadIn = false;        // DEVICE_URI names usb:// or hal://
    std::string hostName;
    std::string userName;          // argv[2]
    std::string documentName;      // argv[3]
    std::string hostIdentity;      // first line of the host identity file
    std::string date;              // "%m/%d/%Y"
    std::string time;              // "%H:%M:%S"
    int duplexMode = 0;            // g_DuplexMode
    bool autoDuplex = false;       // g_autoDuplex
    int pages = 0;                 // Page at the time the header is written
    bool oddPageAdded = false;     // isOddPage
    bool headerCollate = false;    // raster header Collate
    int numCopies = 1;             // raster header NumCopies
    int encryption = 0;            // EncryptionData
    std::string keyText;           // Base64 job key, with encryption only
    bool gray = true;              // raster header cupsBitsPerPixel == 8
    int resolution = 600;          // raster header HWResolution[0]
    unsigned char startFlag = 1;   // byte 6 of the job start record
};

// The job header bytes: optional USB lead-in, UEL, the PJL lines and the job
// start record.
std::string buildJobHeader(const JobHeaderParams& p);

// Reads the host identity text: up to 33 bytes of the file with the last byte
// read (the line end) dropped; empty when the file cannot be read.
std::string readHostIdentity(const std::string& path);

}  // namespace zeltrak::filter
