// Filling and reading the texts of a list row; the date text and sort key of a printer's time field.
#include "FileRecord.h"

#include "common/SafeFile.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Clears the whole field before copying, so a value shorter than the one held before leaves no old
// code units behind. At most 255 code units are kept, so slot 255 stays zero and get's scan ends
// inside the field. A 300-character value keeps 255 units and sets length to 255.
void FileRecord_Tag::set(Text field, const QString& value)
{
    std::memset(text[field], 0, sizeof text[field]);
    const QList<uint> units = value.toUcs4();
    const int n = static_cast<int>(std::min<qsizetype>(units.size(), 255));
    for (int i = 0; i < n; ++i)
        text[field][i] = units[i];
    length[field] = n;
}

// Each byte is widened as unsigned, so byte 0xE4 becomes code unit 0xE4 and not a negative value.
// The copy stops at size, at 255, or at the first zero byte, whichever comes first.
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

// The length is found by scanning for the first zero unit rather than read from length[field]. A
// record read from a file with a wrong length therefore still yields a text bounded by the field.
QString FileRecord_Tag::get(Text field) const
{
    int n = 0;
    while (n < 256 && text[field][n] != 0)
        ++n;
    return QString::fromUcs4(text[field], n);
}

namespace {

// A non-digit character counts as 0, so "2a" gives 20.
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
    // Copies at most 14 characters and turns every unfilled slot, the terminator slot included,
    // into '0', then restores the terminator. A field holding only "1234" is read as 1234.00.00
    // with a time of 00:00:00.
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
    // strncpy zero-pads a short field, and digits reads a zero byte as 0. The field
    // "12340102030405" gives 1234 + 100·1 + 2 + 10000·3 + 100·4 + 5 = 31741.
    char field[15] = {};
    std::strncpy(field, d, 14);
    return digits(field, 0, 4) + 100 * digits(field, 4, 2) + digits(field, 6, 2) + 10000 * digits(field, 8, 2) +
           100 * digits(field, 10, 2) + digits(field, 12, 2);
}

QByteArray time_digits(const QString& dateText)
{
    // "1234.01.02_03:04:05" becomes "12340102030405", and is then converted to Latin-1 bytes.
    QString digits = dateText;
    digits.remove('.').remove('_').remove(':');
    return digits.toLatin1();
}

QList<FileRecord_Tag> read_record_file(const QString& path)
{
    QList<FileRecord_Tag> records;
    if (path.isEmpty())
        return records;
    // The file is opened through open_regular_nofollow. A negative descriptor returns the empty
    // list unchanged.
    const int fd = zeltrak::open_regular_nofollow(QFile::encodeName(path).constData(), O_RDONLY, 0);
    if (fd < 0)
        return records;
    FileRecord_Tag record;
    while (true) {
        size_t got = 0;
        auto* p = reinterpret_cast<char*>(&record);
        // Keeps reading until one whole record is collected, and retries a read cut off by a
        // signal (EINTR). End of file or an error leaves got short.
        while (got < sizeof record) {
            const ssize_t n = ::read(fd, p + got, sizeof record - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        // A trailing partial record is dropped and ends the reading, so only whole records reach
        // the list.
        if (got != sizeof record)
            break;
        records.append(record);
    }
    ::close(fd);
    return records;
}

int write_record_file(const QString& path, const QString& scratch, const QList<FileRecord_Tag>& records)
{
    // An empty path or scratch returns -1 before anything is written.
    if (path.isEmpty() || scratch.isEmpty())
        return -1;
    // The records' memory is taken byte for byte, so the file layout is exactly the struct layout
    // the static_asserts fix at 10300 bytes per record.
    const QByteArray bytes(reinterpret_cast<const char*>(records.constData()),
                           static_cast<qsizetype>(records.size() * sizeof(FileRecord_Tag)));
    return zeltrak::replace_file_contents(QFile::encodeName(path).constData(), QFile::encodeName(scratch).constData(),
                                          bytes.constData(), static_cast<size_t>(bytes.size()), 0600);
}
