// The PPD compiler source of every model, written from the model table.
//
// Most options carry no PostScript code: zeltrakfilter reads the marked
// choices straight from the PPD, so their choice keywords are exactly the
// words the filter compares. Only page size, resolution, colour model,
// duplex and media type shape the CUPS raster the filter receives.
#include "DrvSource.h"

#include "ModelTable.h"

#include <cstdio>

namespace zeltrak::models {

namespace {

std::string quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

std::string points(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Writes the options of one family, opening a group where it changes.
void writeOptions(std::string& out, Family family, std::string group, const std::string& indent)
{
    for (const Option& o : options()) {
        if (o.family != family)
            continue;
        if (o.group != group) {
            group = o.group;
            out += indent + "Group " + quoted(group) + "\n";
        }
        out += indent + "Option " + quoted(o.keyword + "/" + o.text) + (o.boolean ? " Boolean" : " PickOne") +
               " AnySetup " + std::to_string(o.order) + "\n";
        for (size_t i = 0; i < o.choices.size(); ++i) {
            const Choice& c = o.choices[i];
            out += indent + "  " + (int(i) == o.defaultChoice ? "*" : "") + "Choice " +
                   quoted(c.keyword + "/" + c.text) + " " + quoted(c.code) + "\n";
        }
        for (const std::string& constraint : o.constraints)
            out += indent + "UIConstraints " + quoted(constraint) + "\n";
    }
}

void writeModels(std::string& out, bool colour)
{
    for (const Model& m : models()) {
        if (m.colour != colour)
            continue;
        out += "    {\n";
        out += "      ModelName " + quoted(m.name) + "\n";
        out += "      PCFileName " + quoted(m.fileName) + "\n";
        out += "      Attribute Product \"\" " + quoted(m.product) + "\n";
        out += "      Attribute 1284DeviceID \"\" " + quoted(m.deviceId) + "\n";
        out += "    }\n";
    }
}

}  // namespace

std::string drvSource()
{
    std::string out;
    out += "// Generated from the model table by zeltrak-drvgen.\n\n";
    out += "#include <font.defs>\n#include <media.defs>\n\n";
    for (const MediaSize& m : mediaSizes())
        if (m.ownSize)
            out += "#media " + quoted(std::string(m.name) + "/" + m.text) + " " + std::to_string(m.widthPt) + " " +
                   std::to_string(m.lengthPt) + "\n";
    out += "\n{\n";
    out += std::string("  Manufacturer ") + quoted(kManufacturer) + "\n";
    out += "  Version 1.0\n  DriverType custom\n";
    // Copies reach the filter as NumCopies of one rendered set; it collates
    // them itself when Collate is on.
    out += "  ManualCopies No\n";
    out += "  Throughput " + std::to_string(kPagesPerMinute) + "\n";
    out += "  Font *\n";
    out += "  Attribute cupsFilter2 \"\" \"application/vnd.cups-raster application/vnd.zeltrak-lhpl 0 zeltrakfilter\"\n";
    out += "  HWMargins " + points(kSideMarginPt) + " 0 " + points(kSideMarginPt) + " 0\n";
    out += "  VariablePaperSize Yes\n";
    out += "  MinSize " + std::to_string(kMinCustomWidthPt) + " " + std::to_string(kMinCustomLengthPt) + "\n";
    out += "  MaxSize " + std::to_string(kMaxCustomWidthPt) + " " + std::to_string(kMaxCustomLengthPt) + "\n";
    for (int i = 0; i < int(mediaSizes().size()); ++i)
        out += std::string("  ") + (i == defaultMediaSize() ? "*" : "") + "MediaSize " + mediaSizes()[size_t(i)].name + "\n";
    // Every model prints both sides: with a duplex unit, or by asking the
    // user to turn the stack over (the filter orders the pages for that).
    out += "  Duplex normal\n";
    for (const MediaType& t : mediaTypes())
        out += std::string("  ") + (t.cupsMediaType == 0 ? "*" : "") + "MediaType " + std::to_string(t.cupsMediaType) +
               " " + quoted(std::string(t.keyword) + "/" + t.text) + "\n";
    writeOptions(out, Family::All, "General", "  ");
    for (bool colour : {false, true}) {
        out += "  {\n";
        out += std::string("    ColorDevice ") + (colour ? "Yes" : "No") + "\n";
        writeOptions(out, colour ? Family::Colour : Family::Mono, "", "    ");
        writeModels(out, colour);
        out += "  }\n";
    }
    out += "}\n";
    return out;
}

}  // namespace zeltrak::models
