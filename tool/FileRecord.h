// FileRecord_Tag: one row of the tool's lists, also the record of its local list files (10300 bytes).
#pragma once

#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

// Texts are 256 UTF-32 code units, zero-filled; a byte string from the
// printer is widened one byte to one code unit. Written to files as held in
// memory (little-endian).
struct FileRecord_Tag {
    enum Text { Date, Name, Unused, PcId, CpuId, HdId, AdminPassword, AdminConfirm, AuditorPassword, AuditorConfirm,
                TextCount };
    int32_t sortKey;
    char32_t text[TextCount][256];
    int32_t length[TextCount];
    uint8_t panelState[12];
    uint8_t checked;
    uint8_t reserved[3];

    void set(Text field, const QString& value);
    // Widens the bytes up to the first zero (at most size).
    void setBytes(Text field, const char* bytes, size_t size);
    QString get(Text field) const;
};
static_assert(sizeof(FileRecord_Tag) == 10300);
static_assert(offsetof(FileRecord_Tag, text) == 4);
static_assert(offsetof(FileRecord_Tag, length) == 10244);
static_assert(offsetof(FileRecord_Tag, checked) == 10296);

// "%04d.%02d.%02d_%02d:%02d:%02d" from the 14 digits of a printer's time
// field (the digits as they are when the field is shorter or damaged).
QString date_text(const char* digits14);
// The same with between standing between the date and the time of day.
QString time_text(const char* digits14, const char* between);
// The lists' sort key from the same digits: year + 100 x month + day +
// 10000 x hour + 100 x minute + second.
int32_t date_sort_key(const char* digits14);
// The 14 digits of a row's date text: the text without ".", "_" and ":"
// (what the printer takes as the entry's creation time).
QByteArray time_digits(const QString& dateText);

// A local list file: a plain sequence of records, no header. Reads up to the
// last whole record; empty when the file cannot be read (a link or anything
// but a regular file is not read).
QList<FileRecord_Tag> read_record_file(const QString& path);
// Replaces the file at path by the records, written to scratch first and
// renamed (owner only, never through a link): the file holds the old list or
// the new one. 0, or -1 (the file as it was).
int write_record_file(const QString& path, const QString& scratch, const QList<FileRecord_Tag>& records);
