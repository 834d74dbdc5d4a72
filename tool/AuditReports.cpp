// Reading the print and login logs and the switch states, and writing the audit reports.
#include "AuditReports.h"

#include "CsvText.h"
#include "LoginGlobals.h"
#include "PathErrorMessage.h"

#include "common/RetryIO.h"
#include "common/SafeFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace zeltrak::protocol;

namespace {

// Translated in the AuditorMgnUI context and turned into UTF-8 bytes for the CSV text.
QByteArray label(const char* source)
{
    return QCoreApplication::translate("AuditorMgnUI", source).toUtf8();
}

// The bytes of a zero-terminated field, at most size of them.
QByteArray field_bytes(const char* text, size_t size)
{
    // qstrnlen stops at the first zero or at size, so a field filled to its end without a
    // terminator still stays in bounds.
    return QByteArray(text, static_cast<qsizetype>(qstrnlen(text, size)));
}

QByteArray job_kind(uint8_t kind)
{
    // Kinds 0 and 1 share one label, and an unknown kind gives an empty cell.
    switch (kind) {
    case 0:
    case 1: return label(QT_TRANSLATE_NOOP("AuditorMgnUI", "打印"));
    case 2: return label(QT_TRANSLATE_NOOP("AuditorMgnUI", "复印"));
    case 3: return label(QT_TRANSLATE_NOOP("AuditorMgnUI", "扫描"));
    case 4: return label(QT_TRANSLATE_NOOP("AuditorMgnUI", "传真"));
    case 5: return label(QT_TRANSLATE_NOOP("AuditorMgnUI", "网络传真"));
    case 6: return label(QT_TRANSLATE_NOOP("AuditorMgnUI", "报告页"));
    }
    return QByteArray();
}

QByteArray port_name(uint8_t port)
{
    // Any code not listed here, 6 for example, is shown as USB.
    switch (port) {
    case 2: return "LPR";
    case 4: return "9100";
    case 8: return "IPP";
    case 16: return "WSD";
    case 32: return "Report";
    case 64: return "GCP";
    }
    return "USB";
}

QByteArray paper_name(uint8_t paper)
{
    // Any paper code not listed here falls back to A3.
    switch (paper) {
    case 2: return "B4";
    case 3: return "A4";
    case 4: return "B5";
    case 5: return "B6";
    case 6: return "A5";
    case 7: return "A6";
    case 10: return label(QT_TRANSLATE_NOOP("AuditorMgnUI", "B5长边"));
    case 11: return label(QT_TRANSLATE_NOOP("AuditorMgnUI", "B6长边"));
    case 16: return "Letter";
    case 21: return "16K";
    case 23: return "Executive";
    case 43: return label(QT_TRANSLATE_NOOP("AuditorMgnUI", "自定义"));
    }
    return "A3";
}

QByteArray role_name(uint8_t role)
{
    switch (role) {
    case kRoleSuperAdmin: return label(QT_TRANSLATE_NOOP("AuditorMgnUI", "超级管理员"));
    case kRoleSecurityAdmin: return label(QT_TRANSLATE_NOOP("AuditorMgnUI", "管理员"));
    case kRoleAuditor: return label(QT_TRANSLATE_NOOP("AuditorMgnUI", "审计员"));
    }
    // 0xFF: the printer did not know the name that tried to log in.
    return label(QT_TRANSLATE_NOOP("AuditorMgnUI", "未知用户"));
}

QByteArray on_off(uint8_t state)
{
    return state ? label(QT_TRANSLATE_NOOP("AuditorMgnUI", "打开")) : label(QT_TRANSLATE_NOOP("AuditorMgnUI", "关掉"));
}

// Writes all of data to fd from offset 0 and cuts the file there: 0 or the errno.
int write_over(int fd, const QByteArray& data)
{
    // Cutting the file first means a shorter report leaves no tail of an older, longer one.
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    errno = EIO;  // a write that takes nothing leaves errno as it was
    return zeltrak::io::write_full(fd, data.constData(), static_cast<size_t>(data.size())) ? 0 : errno;
}

}  // namespace

// Each header ends with CRLF; an unknown report value gives an empty header.
QByteArray audit_report_header(AuditReport report)
{
    switch (report) {
    case AuditReport::PrintLog:
        return label(QT_TRANSLATE_NOOP("AuditorMgnUI", "时间,文印类别,端口,用户名,文档名,纸型,页数,结果")) + "\r\n";
    case AuditReport::Settings:
        return label(QT_TRANSLATE_NOOP("AuditorMgnUI", "设备权限, 用户权限, 复印权限")) + "\r\n";
    case AuditReport::LoginLog:
        return label(QT_TRANSLATE_NOOP("AuditorMgnUI", "登录时间, 登录用户, 登录权限")) + "\r\n";
    }
    return QByteArray();
}

QByteArray print_log_line(const _AUTHORIZE_PRINTLOG_DATA& e)
{
    // Result 1 gets one label, and every other value gets the other.
    const QByteArray result = e.Result == 1 ? label(QT_TRANSLATE_NOOP("AuditorMgnUI", "完成"))
                                            : label(QT_TRANSLATE_NOOP("AuditorMgnUI", "取消"));
    // Pages are padded to at least two digits: 7 becomes "07", 123 stays "123".
    return csv::line({time_text(e.Time, "   ").toLatin1(), job_kind(e.JobType), port_name(e.Port),
                      field_bytes(e.UserName, sizeof e.UserName), field_bytes(e.DocName, sizeof e.DocName),
                      paper_name(e.PaperSize), QByteArray::number(e.Pages).rightJustified(2, '0'), result});
}

QByteArray login_log_line(const _AUTHORIZE_LOGINLOG_DATA& e)
{
    return csv::line({time_text(e.Time, " ").toLatin1(), field_bytes(e.UserName, sizeof e.UserName),
                      role_name(e.Permission)});
}

QByteArray settings_line(const uint8_t states[3])
{
    return csv::line({on_off(states[0]), on_off(states[1]), on_off(states[2])});
}

FileRecord_Tag print_log_row(const _AUTHORIZE_PRINTLOG_DATA& e)
{
    // The user field holds the user name and, from its byte 33, the
    // computer's name.
    constexpr size_t kHostAt = 33;
    FileRecord_Tag row;
    std::memset(&row, 0, sizeof row);
    row.set(FileRecord_Tag::Date, time_text(e.Time, " "));
    row.set(FileRecord_Tag::Name, QString::fromUtf8(field_bytes(e.UserName, kHostAt)));
    // The host part runs from byte 33 to the field's end and is again cut at the first zero.
    row.set(FileRecord_Tag::PcId, QString::fromUtf8(field_bytes(e.UserName + kHostAt, sizeof e.UserName - kHostAt)));
    row.sortKey = date_sort_key(e.Time);
    return row;
}

namespace {

// Reads a log as records of its answer type: 0, or -1 when a read failed.
template <typename Entry>
int read_log(const AuthorizeSend& send, AuthorizeList list, QList<Entry>& entries)
{
    // Each entry the query passes in is copied as sizeof(Entry) bytes into a new Entry and
    // appended; the int argument is unused.
    const int n = paged_list_query(send, list, gUserID, kRoleAuditor, gCheckCode,
                                   [&entries](const uint8_t* entry, int) {
                                       Entry e;
                                       std::memcpy(&e, entry, sizeof e);
                                       entries.append(e);
                                   });
    // Any negative count means failure; the count itself is otherwise dropped.
    return n < 0 ? -1 : 0;
}

}  // namespace

int AuditLogs::printLog(QList<_AUTHORIZE_PRINTLOG_DATA>& entries)
{
    return read_log(m_send, AuthorizeList::PrintLog, entries);
}

int AuditLogs::loginLog(QList<_AUTHORIZE_LOGINLOG_DATA>& entries)
{
    return read_log(m_send, AuthorizeList::LoginLog, entries);
}

int AuditLogs::switchStates(uint8_t states[3])
{
    // Queried in the column order of the Settings header. The first failure returns -1 and leaves
    // the later states as they were.
    const SecurityFunction functions[] = {kMachineWhitelist, kUserWhitelist, kCopyFunction};
    for (int i = 0; i < 3; ++i)
        if (security_function_state(m_send, functions[i], gUserID, kRoleAuditor, gCheckCode, &states[i]) != 0)
            return -1;
    return 0;
}

int AuditLogs::report(AuditReport which, QByteArray& text)
{
    // The header goes in first; on any failure the whole text is cleared, so a caller never gets
    // part of a report.
    text = audit_report_header(which);
    int r = -1;
    switch (which) {
    case AuditReport::PrintLog: {
        QList<_AUTHORIZE_PRINTLOG_DATA> entries;
        r = printLog(entries);
        for (const _AUTHORIZE_PRINTLOG_DATA& e : entries)
            text += print_log_line(e);
        break;
    }
    case AuditReport::Settings: {
        uint8_t states[3] = {};
        r = switchStates(states);
        text += settings_line(states);
        break;
    }
    case AuditReport::LoginLog: {
        QList<_AUTHORIZE_LOGINLOG_DATA> entries;
        r = loginLog(entries);
        for (const _AUTHORIZE_LOGINLOG_DATA& e : entries)
            text += login_log_line(e);
        break;
    }
    }
    if (r != 0)
        text.clear();
    return r;
}

AuditExport AuditLogs::save(AuditReport which, const QString& path)
{
    AuditExport result;
    const QByteArray name = QFile::encodeName(path);
    bool made = false;
    // An existing regular file is opened without following links. Only when it does not exist is
    // it created exclusively, and made records that, so the new file can be removed again if a
    // later step fails.
    int fd = zeltrak::open_regular_nofollow(name.constData(), O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && errno == ENOENT) {
        fd = zeltrak::open_regular_nofollow(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        made = fd >= 0;
    }
    if (fd < 0) {
        result.kind = AuditExport::OpenFailed;
        result.error = errno;
        return result;
    }
    QByteArray text;
    // The log is read only after the file opened, so a path that cannot be opened is reported
    // before the printer is asked.
    if (report(which, text) != 0) {
        ::close(fd);
        if (made)
            ::unlink(name.constData());
        result.kind = AuditExport::ReadFailed;
        return result;
    }
    // On a failed write the file is cut to zero before closing, leaving an existing file empty
    // rather than half-written; a file created here is unlinked.
    result.error = write_over(fd, text);
    // A failing close also counts as a write failure, carrying close's errno.
    if (result.error == 0 && ::close(fd) != 0)
        result.error = errno;
    else if (result.error != 0) {
        // No half report: what was written goes again.
        const int cut = ::ftruncate(fd, 0);
        static_cast<void>(cut);
        ::close(fd);
    }
    if (result.error != 0) {
        result.kind = AuditExport::WriteFailed;
        if (made)
            ::unlink(name.constData());
    }
    return result;
}

// Saved gives an empty message; an open failure is described from the path and its errno.
QString audit_export_message(const AuditExport& result, const QString& path)
{
    switch (result.kind) {
    case AuditExport::Saved: return QString();
    case AuditExport::OpenFailed: return path_error_message_for(path, result.error);
    case AuditExport::ReadFailed:
        return QCoreApplication::translate("AuditorMgnUI", "从打印机读取日志失败，报告没有保存");
    case AuditExport::WriteFailed:
        return QCoreApplication::translate("AuditorMgnUI", "写文件失败，报告没有保存");
    }
    return QString();
}
