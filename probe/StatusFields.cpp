// The "Name: value" lines of the status records.
#include "StatusFields.h"

#include <cstddef>

namespace probe {

namespace {

// The names fill their 32 bytes without a terminator when they are that
// long. Control characters would break the one-line-per-field layout, so they
// show as \xNN; other bytes (UTF-8 names) pass through.
void print_text_field(std::FILE* out, const char* name, const char* text, size_t size)
{
    // Prints at most size bytes and stops at the first NUL: "A\tB" prints as A\x09B.
    std::fprintf(out, "%s: ", name);
    // The size bound is checked first, so a 32-byte name without a terminator is never read past
    // its array.
    for (size_t i = 0; i < size && text[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // DEL (0x7F) is escaped along with the C0 controls. Bytes from 0x80 up pass unchanged.
        if (c < 0x20 || c == 0x7F)
            std::fprintf(out, "\\x%02x", c);
        else
            std::fputc(c, out);
    }
    std::fputc('\n', out);
}

// Every raw field is widened to unsigned long and printed in unsigned decimal.
void print_number(std::FILE* out, const char* name, unsigned long value)
{
    std::fprintf(out, "%s: %lu\n", name, value);
}

}  // namespace

// The printed names are the struct's field names as spelled in the record, so the output can be
// matched against the decoder field by field.
void print_raw_status(std::FILE* out, const PRINTER_STATUS& raw)
{
    print_number(out, "TonelStatusLevelK", raw.TonelStatusLevelK);
    print_number(out, "TonelStatusLevelC", raw.TonelStatusLevelC);
    print_number(out, "TonelStatusLevelM", raw.TonelStatusLevelM);
    print_number(out, "TonelStatusLevelY", raw.TonelStatusLevelY);
    print_number(out, "DrumStatusLifeRemain", raw.DrumStatusLifeRemain);
    print_number(out, "CoverStatusFlags", raw.CoverStatusFlags);
    print_number(out, "PaperTrayStatus", raw.PaperTrayStatus);
    print_number(out, "PaperSize", raw.PaperSize);
    print_number(out, "OutputTrayLevel", raw.OutputTrayLevel);
    print_number(out, "PrinterStatus", raw.PrinterStatus);
    // Passing sizeof of the array, not a string length, is what lets an unterminated name print
    // safely.
    print_text_field(out, "OwnerName", raw.OwnerName, sizeof raw.OwnerName);
    print_text_field(out, "DocuName", raw.DocuName, sizeof raw.DocuName);
    print_number(out, "ErrorCodeGroup", raw.ErrorCodeGroup);
    print_number(out, "ErrorCodeID", raw.ErrorCodeID);
    print_number(out, "PrintingPage", raw.PrintingPage);
    print_number(out, "Copies", raw.Copies);
    print_number(out, "TotalCounter", raw.TotalCounter);
    print_number(out, "PaperType", raw.PaperType);
    print_number(out, "NonBrixTonerMode", raw.NonBrixTonerMode);
    print_number(out, "AioStatus", raw.AioStatus);
    print_number(out, "bPhyPrinterStatus", raw.bPhyPrinterStatus);
    print_number(out, "LowTonerAlert", raw.LowTonerAlert);
}

// Unlike the raw record, this one has no text fields: each value is printed as a signed int.
void print_status(std::FILE* out, const PrinterStatus_struct& status)
{
    // A local table of name and value, so adding a field of the record takes one row.
    const struct {
        const char* name;
        int value;
    } fields[] = {
        {"PrinterStatus", status.PrinterStatus},
        {"trayPaperTrayStatus", status.trayPaperTrayStatus},
        {"TonelStatusLevelC", status.TonelStatusLevelC},
        {"TonelStatusLevelM", status.TonelStatusLevelM},
        {"TonelStatusLevelY", status.TonelStatusLevelY},
        {"TonelStatusLevelK", status.TonelStatusLevelK},
        {"ErrorCodeGroup", status.ErrorCodeGroup},
        {"ErrorCodeID", status.ErrorCodeID},
        {"PaperSize", status.PaperSize},
        {"PaperType", status.PaperType},
        {"NonBrixTonerMode", status.NonBrixTonerMode},
        {"LowTonerAlert", status.LowTonerAlert},
        {"job", status.job},
        {"drum", status.drum},
    };
    // Printed in table order, one "Name: value" line each, in signed decimal.
    for (const auto& f : fields)
        std::fprintf(out, "%s: %d\n", f.name, f.value);
}

}  // namespace probe
