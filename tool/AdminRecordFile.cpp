// Appending accounts to and deleting the local account lists.
#include "AdminRecordFile.h"

#include "FileRecord.h"
#include "LoginGlobals.h"

#include "common/SafeFile.h"

#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int nRemainAdminCount = 0;
int nRemainAuditorCount = 0;

QString admin_record_path(int kind)
{
    if (SaveFile.isEmpty())
        return QString();
    return SaveFile + (kind == 0 ? "/AdminList.bin" : "/AuditorList.bin");
}

int WriteAdminRecord(const char* name, const char* password, const char* time, int kind)
{
    const QString path = admin_record_path(kind);
    if (path.isEmpty())
        return -1;
    FileRecord_Tag record;
    std::memset(&record, 0, sizeof record);
    record.setBytes(FileRecord_Tag::Name, name, 33);
    record.set(FileRecord_Tag::Date, date_text(time));
    record.sortKey = date_sort_key(time);
    const auto first = kind == 0 ? FileRecord_Tag::AdminPassword : FileRecord_Tag::AuditorPassword;
    const auto second = kind == 0 ? FileRecord_Tag::AdminConfirm : FileRecord_Tag::AuditorConfirm;
    record.setBytes(first, password, 17);
    record.setBytes(second, password, 17);

    // Account lists hold passwords: owner only, and never through a link.
    const int fd = zeltrak::open_regular_nofollow(QFile::encodeName(path).constData(),
                                                  O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (fd < 0)
        return -1;
    const ssize_t n = write(fd, &record, sizeof record);
    ::close(fd);
    if (n != static_cast<ssize_t>(sizeof record))
        return -1;
    ++(kind == 0 ? nRemainAdminCount : nRemainAuditorCount);
    return 0;
}

void DeleteAdminRecord(int kind)
{
    const QString path = admin_record_path(kind);
    if (!path.isEmpty())
        QFile::remove(path);
    (kind == 0 ? nRemainAdminCount : nRemainAuditorCount) = 0;
}
