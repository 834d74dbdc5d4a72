// Filling and reading the texts of a list row; the date text and sort key of a printer's time field.
#include "FileRecord.h"

#include <QList>

#include <cstring>

void FileRecord_Tag::set(Text field, const QString& value)
{
    std::memset(text[field], 0, sizeof text[field]);
    const QList<uint> units = value.toUcs4();
    const int n = static_cast<int>(std::min<qsizetype>(units.size(), 255));
    for (int i = 0; i < n; ++i)
        text[field][i] = units[i];
    length[field] = n;
}

void FileRecord_Tag::setBytes(Text field, const char* bytes, size_t size)
{
    std::memset(text[field], 0, sizeof text[field]);
    size_t n = 0;
    while (n < size && n < 255 && bytes[n] != '\0') {
        text[field][n] = static_cast<unsigned char>(bytes[n]);
        ++n;
    }
    length[field] = static_cast<int32_t>(n);
}

QString FileRecord_Tag::get(Text field) const
{
    int n = 0;
    while (n < 256 && text[field][n] != 0)
        ++n;
    return QString::fromUcs4(text[field], n);
}

namespace {

int digits(const char* text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i)
        value = value * 10 + (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : 0);
    return value;
}

}  // namespace

QString date_text(const char* d)
{
    return time_text(d, "_");
}

QString time_text(const char* d, const char* between)
{
    char field[15] = {};
    std::strncpy(field, d, 14);
    for (char& c : field)
        if (c == '\0')
            c = '0';
    field[14] = '\0';
    return QString::asprintf("%04d.%02d.%02d%s%02d:%02d:%02d", digits(field, 0, 4), digits(field, 4, 2),
                             digits(field, 6, 2), between, digits(field, 8, 2), digits(field, 10, 2),
                             digits(field, 12, 2));
}

int32_t date_sort_key(const char* d)
{
    char field[15] = {};
    std::strncpy(field, d, 14);
    return digits(field, 0, 4) + 100 * digits(field, 4, 2) + digits(field, 6, 2) + 10000 * digits(field, 8, 2) +
           100 * digits(field, 10, 2) + digits(field, 12, 2);
}
