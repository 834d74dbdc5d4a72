// The 64-byte binary records of the job stream and the PJL line texts.
#include "JobRecords.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>

namespace zeltrak::filter {

namespace {

std::string typedRecord(char a, char b, uint8_t byte6)
{
    uint8_t r[kRecordSize] = {0x1B, 'L', 'H', '@', uint8_t(a), uint8_t(b), byte6};
    sealRecord(r);
    return std::string(reinterpret_cast<const char*>(r), sizeof r);
}

}  // namespace

gdiStartPage makeStartPage()
{
    gdiStartPage r;
    std::memset(&r, 0, sizeof r);
    r.esc = 0x1B;
    r.lh[0] = 'L';
    r.lh[1] = 'H';
    r.at = '@';
    r.type[0] = 's';
    r.type[1] = 'p';
    return r;
}

void sealRecord(void* record)
{
    auto* b = static_cast<uint8_t*>(record);
    uint8_t x = 0;
    for (size_t i = 0; i < kRecordSize - 1; ++i)
        x ^= b[i];
    b[kRecordSize - 1] = x;
}

std::string jobStartRecord(uint8_t flag) { return typedRecord('s', 'j', flag); }
std::string pageEndRecord(bool cancelled) { return typedRecord('e', 'p', cancelled ? 1 : 0); }
std::string keepAliveRecord() { return typedRecord('n', 'l', 0); }

std::string pjlValue(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '"' || c == '\'')
            continue;
        out.push_back(c);
    }
    return out;
}

std::string pjlLine(const char* format, ...)
{
    char line[256];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    if (n < 0)
        return {};
    if (size_t(n) < sizeof line)
        return std::string(line, size_t(n));
    // Too long: cut the value but keep the line end, or the printer would read
    // the next line as part of this one.
    std::string cut(line, sizeof line - 1);
    size_t fmtLen = std::strlen(format);
    if (fmtLen >= 2 && format[fmtLen - 2] == '\r' && format[fmtLen - 1] == '\n')
        cut.replace(cut.size() - 2, 2, "\r\n");
    return cut;
}

}  // namespace zeltrak::filter
