// Reading, appending, rewriting and deleting the local account lists.
#include "AdminRecordFile.h"

#include "LoginGlobals.h"

#include "common/RetryIO.h"
#include "common/SafeFile.h"

#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Changed by an append (+1), a delete (set to 0) and a rewrite (set to the record count); reading
// leaves them unchanged.
int nRemainAdminCount = 0;
int nRemainAuditorCount = 0;

namespace {

// kind 0 selects the administrator counter, and any other value selects the auditor one.
int& counter(int kind)
{
    return kind == 0 ? nRemainAdminCount : nRemainAuditorCount;
}

}  // namespace

QString admin_record_path(int kind)
{
    // With no settings folder known, the empty path makes every caller return early or fail.
    if (SaveFile.isEmpty())
        return QString();
    return SaveFile + (kind == 0 ? "/AdminList.bin" : "/AuditorList.bin");
}

QString admin_scratch_path(int kind)
{
    if (SaveFile.isEmpty())
        return QString();
    return SaveFile + (kind == 0 ? "/AdminTmpList.bin" : "/AuditorTmpList.bin");
}

FileRecord_Tag admin_record(const char* name, size_t nameSize, const char* time14)
{
    FileRecord_Tag record;
    // Zeroed first, so every byte not set below, the password fields included, goes to the file as
    // zero.
    std::memset(&record, 0, sizeof record);
    // strnlen stops at the first zero or at nameSize, so a field with no zero gives all nameSize
    // bytes.
    record.set(FileRecord_Tag::Name, QString::fromUtf8(name, static_cast<qsizetype>(strnlen(name, nameSize))));
    record.set(FileRecord_Tag::Date, date_text(time14));
    record.sortKey = date_sort_key(time14);
    return record;
}

int WriteAdminRecord(const char* name, const char*, const char* time, int kind)
{
    const QString path = admin_record_path(kind);
    if (path.isEmpty())
        return -1;
    const FileRecord_Tag record = admin_record(name, 33, time);
    // Owner only, and never through a link.
    const int fd = zeltrak::open_regular_nofollow(QFile::encodeName(path).constData(),
                                                  O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (fd < 0)
        return -1;
    // The raw record bytes are the file format; the counter goes up only after the whole record
    // was written.
    const bool written = zeltrak::io::write_full(fd, &record, sizeof record);
    ::close(fd);
    if (!written)
        return -1;
    ++counter(kind);
    return 0;
}

void DeleteAdminRecord(int kind)
{
    const QString path = admin_record_path(kind);
    if (!path.isEmpty()) {
        QFile::remove(path);
        QFile::remove(admin_scratch_path(kind));
    }
    counter(kind) = 0;
}

QList<FileRecord_Tag> ReadAdminRecord(int kind)
{
    const QString path = admin_record_path(kind);
    return path.isEmpty() ? QList<FileRecord_Tag>() : read_record_file(path);
}

int RewriteAdminRecord(int kind, const QList<FileRecord_Tag>& records)
{
    const QString path = admin_record_path(kind);
    if (path.isEmpty())
        return -1;
    // An empty list removes the file instead of writing one, and success means the file is gone.
    if (records.isEmpty()) {
        DeleteAdminRecord(kind);
        return QFile::exists(path) ? -1 : 0;
    }
    if (write_record_file(path, admin_scratch_path(kind), records) != 0)
        return -1;
    // The counter changes only after the rewrite succeeded.
    counter(kind) = static_cast<int>(records.size());
    return 0;
}
