// The local account lists: "/AdminList.bin" and "/AuditorList.bin" in the settings folder.
#pragma once

#include <QString>

extern int nRemainAdminCount;
extern int nRemainAuditorCount;

// kind 0: security administrators, 1: auditors.
QString admin_record_path(int kind);
// Appends one account from the printer's byte fields (name, password, the
// 14 time digits) to the kind's file; 0, or -1 when the settings folder is
// unknown or the file cannot be written (nothing written then).
int WriteAdminRecord(const char* name, const char* password, const char* time, int kind);
// Deletes the kind's file and sets its counter to 0.
void DeleteAdminRecord(int kind);
