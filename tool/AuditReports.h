// The auditor's logs as read from the printer, and the three CSV reports made from them.
#pragma once

#include "FileRecord.h"

#include "protocol/AuthorizeExchanges.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

enum class AuditReport { PrintLog, Settings, LoginLog };

// The header line of a report, CR LF included.
QByteArray audit_report_header(AuditReport report);
// One print log line: time, job kind, port, user, document, paper, pages,
// result; eight fields, each quoted and guarded as csv::field does.
QByteArray print_log_line(const _AUTHORIZE_PRINTLOG_DATA& entry);
// One login log line: time, user, role.
QByteArray login_log_line(const _AUTHORIZE_LOGINLOG_DATA& entry);
// The settings line from the states of the machine whitelist, the user
// whitelist and the copy function (0 off, anything else on).
QByteArray settings_line(const uint8_t states[3]);
// The table row of a print log entry: its time, user name and the sending
// computer's name (the text behind the user name, at byte 48 of the record).
FileRecord_Tag print_log_row(const _AUTHORIZE_PRINTLOG_DATA& entry);

// What became of an export.
struct AuditExport {
    enum Kind {
        Saved,
        OpenFailed,   // the file could not be opened; error is its errno
        ReadFailed,   // a read from the printer failed; no report was written
        WriteFailed,  // writing failed; the file was emptied; error is its errno
    };
    Kind kind = Saved;
    int error = 0;
};

// The logs of the logged-in auditor (gUserID, role 2, gCheckCode), each read
// afresh from the printer through send.
class AuditLogs {
public:
    explicit AuditLogs(zeltrak::protocol::AuthorizeSend send) : m_send(std::move(send)) {}

    // 0, or -1 when a read failed (what was read so far stays in entries).
    int printLog(QList<_AUTHORIZE_PRINTLOG_DATA>& entries);
    int loginLog(QList<_AUTHORIZE_LOGINLOG_DATA>& entries);
    int switchStates(uint8_t states[3]);

    // The whole report: 0 and its text, or -1 when a read failed.
    int report(AuditReport which, QByteArray& text);

    // Opens path (made 0600 when new, never through a link) before anything
    // is read, then reads the report and only when every read succeeded
    // writes it over the file from its start, cutting off the old rest. A
    // failed read leaves an existing file as it was and removes one this
    // call made.
    AuditExport save(AuditReport which, const QString& path);

private:
    zeltrak::protocol::AuthorizeSend m_send;
};

// The warning for an export that was not saved (empty for Saved).
QString audit_export_message(const AuditExport& result, const QString& path);
