// The key tables of the status store's printer, status and info groups.
#include "status/StoreRecords.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <strings.h>

namespace zeltrak::store {

namespace {

// Printer text fields take at most 255 bytes back from the store.
constexpr size_t kMaxPrinterText = 255;

// One store key of a record. write renders the member as text, and read parses text back into the
// member.
template <typename Record>
struct Field {
    const char* key;
    std::string (*write)(const Record&);
    void (*read)(Record&, const std::string&);
};

// Recovers the record and member types from a pointer-to-member, so
// number<&Printer_struct::status> needs no further template arguments.
template <typename>
struct MemberOf;
template <typename R, typename T>
struct MemberOf<T R::*> {
    using Record = R;
    using Type = T;
};
template <auto M>
using RecordOf = typename MemberOf<decltype(M)>::Record;
template <auto M>
using TypeOf = typename MemberOf<decltype(M)>::Type;

// As QVariant converts text to a number: the whole text (blanks around it
// allowed) in decimal, 0 otherwise and for an int or 32-bit value out of
// range; narrower fields take the low bits.
template <typename T>
T to_number(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    // Base 10 only, so "0x10" stops after the 0 and then fails the end check below, giving 0.
    // strtoll itself skips leading whitespace.
    const long long value = std::strtoll(begin, &end, 10);
    // Trailing spaces and tabs are allowed, so " 12\t" gives 12, while "12x" gives 0.
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // Empty text, text with no digits, leftover characters and values beyond long long all give 0.
    if (end == begin || *end != '\0' || errno == ERANGE)
        return 0;
    // Only types of int width or wider are range-checked: "3000000000" into an int gives 0. A
    // uint8_t field given "300" keeps the low byte, 44.
    if (sizeof(T) >= sizeof(int) &&
        (value < static_cast<long long>(std::numeric_limits<T>::min()) ||
         value > static_cast<long long>(std::numeric_limits<T>::max())))
        return 0;
    return static_cast<T>(value);
}

// As QVariant converts text to a bool.
bool to_bool(const std::string& text)
{
    // Only "", "0" and "false" in any case are false; "no" and "1" are both true.
    return !(text.empty() || text == "0" || strcasecmp(text.c_str(), "false") == 0);
}

// The status records are packed: their numbers may sit at any address, so
// they are copied rather than loaded in place.
template <auto M>
constexpr Field<RecordOf<M>> number(const char* key)
{
    return {key,
            [](const RecordOf<M>& r) {
                TypeOf<M> value;
                std::memcpy(&value, &(r.*M), sizeof value);
                // uint8_t promotes to int here, so a byte 0xFF is written as "255", not as a
                // character.
                return std::to_string(value);
            },
            [](RecordOf<M>& r, const std::string& v) {
                const TypeOf<M> value = to_number<TypeOf<M>>(v);
                std::memcpy(&(r.*M), &value, sizeof value);
            }};
}

template <auto M>
constexpr Field<RecordOf<M>> boolean(const char* key)
{
    // Written as "true" or "false", which to_bool reads back unchanged.
    return {key, [](const RecordOf<M>& r) { return std::string(r.*M ? "true" : "false"); },
            [](RecordOf<M>& r, const std::string& v) { r.*M = to_bool(v); }};
}

// A text field that may fill its array without a terminator; at most Max
// bytes are read back (0: the whole field).
template <auto M, size_t Max = 0>
constexpr Field<RecordOf<M>> text(const char* key)
{
    return {key,
            [](const RecordOf<M>& r) {
                const auto& field = r.*M;
                // strnlen is bounded by the array, so a field filled to its end without a
                // terminator is written whole.
                return std::string(field, strnlen(field, sizeof field));
            },
            [](RecordOf<M>& r, const std::string& v) {
                auto& field = r.*M;
                // With Max 0 the whole array may be filled, leaving no terminator. The writer
                // above and strnlen accept that.
                copy_utf8(field, sizeof field, v, Max ? Max : sizeof field);
            }};
}

// Each key is stored as group + "/" + key. A record's table sets which of its members reach the
// store and the order they are written in.
const Field<Printer_struct> kPrinterFields[] = {
    text<&Printer_struct::name, kMaxPrinterText>("name"),
    text<&Printer_struct::makeAndModel, kMaxPrinterText>("makeAndModel"),
    text<&Printer_struct::deviceUri, kMaxPrinterText>("deviceUri"),
    text<&Printer_struct::connectTo, kMaxPrinterText>("connectTo"),
    boolean<&Printer_struct::isDefault>("isDefault"),
    boolean<&Printer_struct::isConnected>("isConnected"),
    number<&Printer_struct::status>("status"),
};

// The raw device status as the status thread keeps it, under the same keys as the record's
// members.
const Field<PRINTER_STATUS> kRawStatusFields[] = {
    number<&PRINTER_STATUS::TonelStatusLevelK>("TonelStatusLevelK"),
    number<&PRINTER_STATUS::TonelStatusLevelC>("TonelStatusLevelC"),
    number<&PRINTER_STATUS::TonelStatusLevelM>("TonelStatusLevelM"),
    number<&PRINTER_STATUS::TonelStatusLevelY>("TonelStatusLevelY"),
    number<&PRINTER_STATUS::DrumStatusLifeRemain>("DrumStatusLifeRemain"),
    number<&PRINTER_STATUS::CoverStatusFlags>("CoverStatusFlags"),
    number<&PRINTER_STATUS::PaperTrayStatus>("PaperTrayStatus"),
    number<&PRINTER_STATUS::PaperSize>("PaperSize"),
    number<&PRINTER_STATUS::OutputTrayLevel>("OutputTrayLevel"),
    number<&PRINTER_STATUS::PrinterStatus>("PrinterStatus"),
    text<&PRINTER_STATUS::OwnerName>("OwnerName"),
    text<&PRINTER_STATUS::DocuName>("DocuName"),
    number<&PRINTER_STATUS::ErrorCodeGroup>("ErrorCodeGroup"),
    number<&PRINTER_STATUS::ErrorCodeID>("ErrorCodeID"),
    number<&PRINTER_STATUS::PrintingPage>("PrintingPage"),
    number<&PRINTER_STATUS::Copies>("Copies"),
    number<&PRINTER_STATUS::TotalCounter>("TotalCounter"),
    number<&PRINTER_STATUS::PaperType>("PaperType"),
    number<&PRINTER_STATUS::NonBrixTonerMode>("NonBrixTonerMode"),
    number<&PRINTER_STATUS::AioStatus>("AioStatus"),
    number<&PRINTER_STATUS::bPhyPrinterStatus>("bPhyPrinterStatus"),
    number<&PRINTER_STATUS::LowTonerAlert>("LowTonerAlert"),
};

// The converted status of a printer's info.
const Field<PrinterStatus_struct> kInfoStatusFields[] = {
    number<&PrinterStatus_struct::PrinterStatus>("PrinterStatus"),
    number<&PrinterStatus_struct::trayPaperTrayStatus>("trayPaperTrayStatus"),
    number<&PrinterStatus_struct::TonelStatusLevelC>("TonelStatusLevelC"),
    number<&PrinterStatus_struct::TonelStatusLevelM>("TonelStatusLevelM"),
    number<&PrinterStatus_struct::TonelStatusLevelY>("TonelStatusLevelY"),
    number<&PrinterStatus_struct::TonelStatusLevelK>("TonelStatusLevelK"),
    number<&PrinterStatus_struct::ErrorCodeID>("ErrorCodeID"),
    number<&PrinterStatus_struct::PaperSize>("PaperSize"),
    number<&PrinterStatus_struct::PaperType>("PaperType"),
    number<&PrinterStatus_struct::NonBrixTonerMode>("NonBrixTonerMode"),
    number<&PrinterStatus_struct::LowTonerAlert>("LowTonerAlert"),
    number<&PrinterStatus_struct::job>("job"),
    number<&PrinterStatus_struct::drum>("drum"),
};

template <typename Record, size_t N>
void write_fields(SettingsFile& s, const std::string& group, const Record& record, const Field<Record> (&fields)[N])
{
    // Every field of the table is written, so a write replaces each key of the group that the
    // table names.
    for (const Field<Record>& f : fields)
        s.setValue(group + "/" + f.key, f.write(record));
}

template <typename Record, size_t N>
void read_fields(const SettingsFile& s, const std::string& group, Record& record, const Field<Record> (&fields)[N])
{
    // Each key of the table is parsed into its member; members outside the table keep whatever the
    // record held.
    for (const Field<Record>& f : fields)
        f.read(record, s.value(group + "/" + f.key));
}

}  // namespace

// Prefix and name joined directly, then "/subgroup" when one is given: ("A", "lp1", "status")
// gives "Alp1/status". A null name counts as empty.
std::string group(const char* prefix, const char* name, const char* subgroup)
{
    std::string g = std::string(prefix) + (name ? name : "");
    if (subgroup)
        g += std::string("/") + subgroup;
    return g;
}

void writePrinter(SettingsFile& s, const std::string& group, const Printer_struct& printer)
{
    write_fields(s, group, printer, kPrinterFields);
}

Printer_struct readPrinter(const SettingsFile& s, const std::string& group)
{
    Printer_struct printer;
    // Zeroed first so that members and bytes outside the table start at 0.
    std::memset(&printer, 0, sizeof printer);
    read_fields(s, group, printer, kPrinterFields);
    return printer;
}

void writeRawStatus(SettingsFile& s, const std::string& group, const PRINTER_STATUS& status)
{
    write_fields(s, group, status, kRawStatusFields);
}

// Fills the caller's record in place. Members outside the table keep their previous values.
void readRawStatus(const SettingsFile& s, const std::string& group, PRINTER_STATUS& status)
{
    read_fields(s, group, status, kRawStatusFields);
}

void writeInfoStatus(SettingsFile& s, const std::string& group, const PrinterStatus_struct& status)
{
    write_fields(s, group, status, kInfoStatusFields);
}

PrinterStatus_struct readInfoStatus(const SettingsFile& s, const std::string& group)
{
    // Value-initialised, so members outside the table read as 0.
    PrinterStatus_struct status{};
    read_fields(s, group, status, kInfoStatusFields);
    return status;
}

void copy_utf8(char* field, size_t fieldSize, const std::string& text, size_t max)
{
    // Needs max no greater than fieldSize, because the zero fill below covers fieldSize - n bytes.
    size_t n = text.size();
    if (n > max) {
        // Cutting may split a multibyte character. For "aé" (61 C3 A9) with max 2, text[2] is the
        // continuation byte A9, so n falls to 1 and only "a" is copied.
        n = max;
        // Step back over continuation bytes to the start of the cut sequence.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(field, text.data(), n);
    // The rest of the array is zeroed. When n equals fieldSize, no terminator is left.
    std::memset(field + n, 0, fieldSize - n);
}

}  // namespace zeltrak::store
