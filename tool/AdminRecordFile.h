// The local account lists: "/AdminList.bin" and "/AuditorList.bin" in the settings folder.
#pragma once

#include "FileRecord.h"

#include <QList>
#include <QString>

extern int nRemainAdminCount;
extern int nRemainAuditorCount;

// kind 0: security administrators, 1: auditors.
QString admin_record_path(int kind);
// The scratch file a rewrite of the kind's list goes through.
QString admin_scratch_path(int kind);

// One account row: the name (UTF-8 bytes up to the first zero, at most
// nameSize), the date text and sort key of the 14 time digits. The password
// fields stay zero: nothing reads another account's password back, so the
// files do not keep it.
FileRecord_Tag admin_record(const char* name, size_t nameSize, const char* time14);

// Appends one account from the printer's byte fields (name, password, the
// 14 time digits) to the kind's file (the password is not stored); 0, or -1
// when the settings folder is unknown or the file cannot be written
// (nothing written then).
int WriteAdminRecord(const char* name, const char* password, const char* time, int kind);
// Deletes the kind's file and sets its counter to 0.
void DeleteAdminRecord(int kind);
// The whole records of the kind's file (a torn last record is left out);
// empty when the file is missing or unreadable.
QList<FileRecord_Tag> ReadAdminRecord(int kind);
// Makes the kind's file hold exactly records (through the scratch file and
// a rename; no file for an empty list) and sets the counter to their
// number; 0, or -1 when it could not (the old file stays).
int RewriteAdminRecord(int kind, const QList<FileRecord_Tag>& records);
