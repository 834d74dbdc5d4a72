// The key layout of the status store's printer, status and info groups.
#include "status/StoreRecords.h"

#include "status/StoreFile.h"

#include <cstring>

namespace zeltrak::store {

namespace {

constexpr size_t kMaxPrinterText = 255;

// Fields may fill their array without a terminator.
template <size_t N>
QString text(const char (&field)[N])
{
    return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, N)));
}

template <size_t N>
void setText(char (&field)[N], const QVariant& value, size_t max)
{
    copy_utf8(field, N, value.toString().toUtf8(), max);
}

// The byte-sized fields, by key; the others are handled by name below.
struct ByteField {
    const char* key;
    uint8_t PRINTER_STATUS::*field;
};

}  // namespace

QString group(const char* prefix, const char* name, const char* subgroup)
{
    QString g = QString::fromUtf8(prefix) + QString::fromUtf8(name ? name : "");
    if (subgroup)
        g += QLatin1Char('/') + QString::fromUtf8(subgroup);
    return g;
}

void writePrinter(QSettings& s, const QString& group, const Printer_struct& p)
{
    s.beginGroup(group);
    s.setValue("name", text(p.name));
    s.setValue("makeAndModel", text(p.makeAndModel));
    s.setValue("deviceUri", text(p.deviceUri));
    s.setValue("connectTo", text(p.connectTo));
    s.setValue("isDefault", p.isDefault);
    s.setValue("isConnected", p.isConnected);
    s.setValue("status", p.status);
    s.endGroup();
}

Printer_struct readPrinter(QSettings& s, const QString& group)
{
    Printer_struct p;
    std::memset(&p, 0, sizeof p);
    s.beginGroup(group);
    setText(p.name, s.value("name"), kMaxPrinterText);
    setText(p.makeAndModel, s.value("makeAndModel"), kMaxPrinterText);
    setText(p.deviceUri, s.value("deviceUri"), kMaxPrinterText);
    setText(p.connectTo, s.value("connectTo"), kMaxPrinterText);
    p.isDefault = s.value("isDefault", false).toBool();
    p.isConnected = s.value("isConnected", false).toBool();
    p.status = s.value("status", 0).toInt();
    s.endGroup();
    return p;
}

void writeRawStatus(QSettings& s, const QString& group, const PRINTER_STATUS& st)
{
    s.beginGroup(group);
    s.setValue("TonelStatusLevelK", int(st.TonelStatusLevelK));
    s.setValue("TonelStatusLevelC", int(st.TonelStatusLevelC));
    s.setValue("TonelStatusLevelM", int(st.TonelStatusLevelM));
    s.setValue("TonelStatusLevelY", int(st.TonelStatusLevelY));
    s.setValue("DrumStatusLifeRemain", int(st.DrumStatusLifeRemain));
    s.setValue("CoverStatusFlags", int(st.CoverStatusFlags));
    s.setValue("PaperTrayStatus", int(st.PaperTrayStatus));
    s.setValue("PaperSize", int(st.PaperSize));
    s.setValue("OutputTrayLevel", int(st.OutputTrayLevel));
    s.setValue("PrinterStatus", int(st.PrinterStatus));
    s.setValue("OwnerName", text(st.OwnerName));
    s.setValue("DocuName", text(st.DocuName));
    s.setValue("ErrorCodeGroup", int(st.ErrorCodeGroup));
    s.setValue("ErrorCodeID", int(st.ErrorCodeID));
    s.setValue("PrintingPage", int(st.PrintingPage));
    s.setValue("Copies", int(st.Copies));
    s.setValue("TotalCounter", static_cast<uint>(st.TotalCounter));
    s.setValue("PaperType", int(st.PaperType));
    s.setValue("NonBrixTonerMode", int(st.NonBrixTonerMode));
    s.setValue("AioStatus", int(st.AioStatus));
    s.setValue("bPhyPrinterStatus", int(st.bPhyPrinterStatus));
    s.setValue("LowTonerAlert", int(st.LowTonerAlert));
    s.endGroup();
}

void readRawStatus(QSettings& s, const QString& group, PRINTER_STATUS& st)
{
    static const ByteField kBytes[] = {
        {"TonelStatusLevelK", &PRINTER_STATUS::TonelStatusLevelK},
        {"TonelStatusLevelC", &PRINTER_STATUS::TonelStatusLevelC},
        {"TonelStatusLevelM", &PRINTER_STATUS::TonelStatusLevelM},
        {"TonelStatusLevelY", &PRINTER_STATUS::TonelStatusLevelY},
        {"DrumStatusLifeRemain", &PRINTER_STATUS::DrumStatusLifeRemain},
        {"CoverStatusFlags", &PRINTER_STATUS::CoverStatusFlags},
        {"PaperTrayStatus", &PRINTER_STATUS::PaperTrayStatus},
        {"PaperSize", &PRINTER_STATUS::PaperSize},
        {"OutputTrayLevel", &PRINTER_STATUS::OutputTrayLevel},
        {"PrinterStatus", &PRINTER_STATUS::PrinterStatus},
        {"ErrorCodeGroup", &PRINTER_STATUS::ErrorCodeGroup},
        {"ErrorCodeID", &PRINTER_STATUS::ErrorCodeID},
        {"PaperType", &PRINTER_STATUS::PaperType},
        {"NonBrixTonerMode", &PRINTER_STATUS::NonBrixTonerMode},
        {"AioStatus", &PRINTER_STATUS::AioStatus},
        {"bPhyPrinterStatus", &PRINTER_STATUS::bPhyPrinterStatus},
        {"LowTonerAlert", &PRINTER_STATUS::LowTonerAlert},
    };
    s.beginGroup(group);
    for (const ByteField& f : kBytes)
        st.*f.field = static_cast<uint8_t>(s.value(f.key, 0).toInt());
    setText(st.OwnerName, s.value("OwnerName"), sizeof st.OwnerName);
    setText(st.DocuName, s.value("DocuName"), sizeof st.DocuName);
    st.PrintingPage = static_cast<uint16_t>(s.value("PrintingPage", 0).toInt());
    st.Copies = static_cast<uint16_t>(s.value("Copies", 0).toInt());
    st.TotalCounter = s.value("TotalCounter", 0).toUInt();
    s.endGroup();
}

void writeInfoStatus(QSettings& s, const QString& group, const PrinterStatus_struct& st)
{
    s.beginGroup(group);
    s.setValue("PrinterStatus", st.PrinterStatus);
    s.setValue("trayPaperTrayStatus", st.trayPaperTrayStatus);
    s.setValue("TonelStatusLevelC", st.TonelStatusLevelC);
    s.setValue("TonelStatusLevelM", st.TonelStatusLevelM);
    s.setValue("TonelStatusLevelY", st.TonelStatusLevelY);
    s.setValue("TonelStatusLevelK", st.TonelStatusLevelK);
    s.setValue("ErrorCodeID", st.ErrorCodeID);
    s.setValue("PaperSize", st.PaperSize);
    s.setValue("PaperType", st.PaperType);
    s.setValue("NonBrixTonerMode", st.NonBrixTonerMode);
    s.setValue("LowTonerAlert", st.LowTonerAlert);
    s.setValue("job", st.job);
    s.setValue("drum", st.drum);
    s.endGroup();
}

PrinterStatus_struct readInfoStatus(QSettings& s, const QString& group)
{
    PrinterStatus_struct st{};
    s.beginGroup(group);
    st.PrinterStatus = s.value("PrinterStatus", 0).toInt();
    st.trayPaperTrayStatus = s.value("trayPaperTrayStatus", 0).toInt();
    st.TonelStatusLevelC = s.value("TonelStatusLevelC", 0).toInt();
    st.TonelStatusLevelM = s.value("TonelStatusLevelM", 0).toInt();
    st.TonelStatusLevelY = s.value("TonelStatusLevelY", 0).toInt();
    st.TonelStatusLevelK = s.value("TonelStatusLevelK", 0).toInt();
    st.ErrorCodeID = s.value("ErrorCodeID", 0).toInt();
    st.PaperSize = s.value("PaperSize", 0).toInt();
    st.PaperType = s.value("PaperType", 0).toInt();
    st.NonBrixTonerMode = s.value("NonBrixTonerMode", 0).toInt();
    st.LowTonerAlert = s.value("LowTonerAlert", 0).toInt();
    st.job = s.value("job", 0).toInt();
    st.drum = s.value("drum", 0).toInt();
    s.endGroup();
    return st;
}

}  // namespace zeltrak::store
