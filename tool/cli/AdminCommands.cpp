// Accounts, whitelists, switches, audit logs and the own password from the command line.
#include "AdminCommands.h"

#include "AdminAuthorizesModel.h"
#include "AdminExit.h"
#include "AdminSession.h"
#include "AuditReports.h"
#include "CommandFailure.h"
#include "CsvText.h"
#include "LoginGlobals.h"
#include "MachineId.h"
#include "OwnPasswordChange.h"
#include "RoleFunctions.h"
#include "SecuritySwitches.h"
#include "WhitelistModel.h"
#include "Worker.h"
#include "WorkerSend.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace {

QString translated(const char* text)
{
    // Uses the same context as the QT_TRANSLATE_NOOP marks below, so those strings find their
    // translations.
    return QCoreApplication::translate("zeltrak-admin", text);
}

CommandResult failed(int status, const QString& error)
{
    CommandResult r;
    r.status = status;
    r.error = error;
    return r;
}

// A model's refusal: the tool's own (bad arguments), the printer's (with
// its status byte) or a printer out of reach.
CommandResult refused(AdminSession& session, int exchangesBefore, const QString& message)
{
    // Classifies the refusal by whether exchanges happened since exchangesBefore, so callers must
    // read the count before they call the model.
    const int status = session.refusal_status(exchangesBefore);
    if (status == kExitUnreachable)
        return failed(status, failure_message(session.worker(), message));
    if (status == kExitRefused)
        return failed(status, message.trimmed() + session.printer_reason());
    return failed(status, message.trimmed());
}

// Rows as tab-separated lines and as JSON objects with the keys given.
void add_row(CommandResult& r, QJsonArray& rows, const QStringList& keys, const QStringList& values)
{
    // keys[i] pairs with values[i]; the same row goes into the JSON array and, tab-joined, into
    // the text output.
    QJsonObject o;
    for (int i = 0; i < keys.size(); ++i)
        o.insert(keys[i], values[i]);
    rows.append(o);
    r.text += values.join('\t').toUtf8() + '\n';
}

CommandResult accounts(AdminSession& session, const AdminOptions& o, const QString& newPassword)
{
    Worker& worker = session.worker();
    AdminAuthorizesModel model;
    model.load();
    const QString action = o.words[1];
    if (action == "list") {
        CommandResult r;
        QJsonArray rows;
        // An empty kind lists both admins and auditors; "admin" or "auditor" lists only that kind.
        for (int kind : {AdminAuthorizesModel::Admins, AdminAuthorizesModel::Auditors}) {
            const QString word = kind == AdminAuthorizesModel::Admins ? "admin" : "auditor";
            if (!o.kind.isEmpty() && o.kind != word)
                continue;
            for (const FileRecord_Tag& row : model.list(kind))
                add_row(r, rows, {"kind", "name", "created"},
                        {word, row.get(FileRecord_Tag::Name), row.get(FileRecord_Tag::Date)});
        }
        r.json = rows;
        return r;
    }
    // Any kind other than "auditor" means administrators.
    const int kind = o.kind == "auditor" ? AdminAuthorizesModel::Auditors : AdminAuthorizesModel::Admins;
    const QString name = o.words[2];
    const QDateTime now = QDateTime::currentDateTime();
    // Counted before sending so refused can tell a printer refusal from a refusal by the tool.
    const int before = worker.exchanges();
    if (action == "add") {
        const AdminAuthorizesModel::Message m =
            model.add(worker, session.printer(), kind, name, newPassword, newPassword, now);
        return m.isEmpty() ? CommandResult {} : refused(session, before, m.text);
    }
    // A repeated name leaves row at its last match.
    int row = -1;
    for (int i = 0; i < model.list(kind).size(); ++i)
        if (model.list(kind)[i].get(FileRecord_Tag::Name) == name)
            row = i;
    // An unknown account is a bad argument, and nothing is sent.
    if (row < 0)
        return failed(kExitBadArguments, translated(QT_TRANSLATE_NOOP("zeltrak-admin", "列表中没有帐户 %1")).arg(name));
    if (action == "delete") {
        const AdminAuthorizesModel::Message m = model.remove(worker, session.printer(), kind, row);
        return m.isEmpty() ? CommandResult {} : refused(session, before, m.text);
    }
    // The command line gives the password once, so it is passed as both the password and its
    // repetition and checked before any exchange.
    if (const QString e = new_password_error(newPassword, newPassword); !e.isEmpty())
        return failed(kExitBadArguments, e);
    const AdminAuthorizesModel::Message m = model.changePassword(worker, session.printer(), kind, row, newPassword,
                                                                 newPassword, now);
    // Success means an exchange took place and the worker's last result was 0; the model's message
    // alone does not decide it.
    if (worker.exchanges() > before && worker.last_result() == 0)
        return {};
    return refused(session, before, m.text);
}

CommandResult whitelist(AdminSession& session, const AdminOptions& o)
{
    const bool machines = o.words[0] == "machines";
    // Only "machines" selects the machine whitelist; any other group selects the user whitelist.
    WhitelistModel model(machines ? machine_whitelist() : user_whitelist(), machines ? m_DeviceList : m_NormalList,
                         &session.worker(), session.printer());
    Worker& worker = session.worker();
    const QString action = o.words[1];
    const int before = worker.exchanges();
    const QDateTime now = QDateTime::currentDateTime();
    if (action == "list") {
        CommandResult r;
        QJsonArray rows;
        for (int i = 0; i < model.size(); ++i) {
            if (machines)
                add_row(r, rows, {"pc_id", "created", "cpu_id"}, {model.key(i), model.date(i), model.cpuId(i)});
            else
                add_row(r, rows, {"name", "created"}, {model.key(i), model.date(i)});
        }
        r.json = rows;
        return r;
    }
    if (action == "add") {
        const QString name = o.words[2];
        // An empty user name does nothing in the panel; here it is an error.
        if (name.isEmpty())
            return failed(kExitBadArguments, translated(QT_TRANSLATE_NOOP("zeltrak-admin", "名称不能为空")));
        // Without a given CPU id, the entry gets this computer's.
        const WhitelistMessage m = model.add(name, o.cpuId.isEmpty() ? this_computer_cpu_id() : o.cpuId, now);
        return m.isEmpty() ? CommandResult {} : refused(session, before, m.text);
    }
    if (action == "delete") {
        // Every name must be listed before anything is sent.
        for (const QString& name : o.words.mid(2)) {
            const int row = model.search(name);
            if (row < 0)
                return failed(kExitBadArguments,
                              translated(QT_TRANSLATE_NOOP("zeltrak-admin", "列表中没有 %1")).arg(name));
            // Ticks accumulate, so one deleteTicked removes every listed name; a name given twice
            // ticks the same row again.
            model.setTicked(row, true);
        }
        const WhitelistMessage m = model.deleteTicked();
        return m.isEmpty() ? CommandResult {} : refused(session, before, m.text);
    }
    if (action == "modify") {
        const int row = model.search(o.words[2]);
        if (row < 0)
            return failed(kExitBadArguments,
                          translated(QT_TRANSLATE_NOOP("zeltrak-admin", "列表中没有 %1")).arg(o.words[2]));
        // words[3] is the new name; the row keeps its CPU id unless a new one is given.
        const WhitelistMessage m = model.update(row, o.words[3], o.cpuId.isEmpty() ? model.cpuId(row) : o.cpuId, now);
        return m.isEmpty() ? CommandResult {} : refused(session, before, m.text);
    }
    if (action == "export") {
        const WhitelistMessage m = model.exportCsv(o.words[2]);
        // Export failures are reported as bad arguments and never classified by refused.
        return m.isEmpty() ? CommandResult {} : failed(kExitBadArguments, m.text.trimmed());
    }
    WhitelistModel::ImportCounts counts;
    // Preset below zero: if importCsv leaves it there, the import is treated as a bad argument.
    counts.bad = -1;
    const WhitelistMessage m = model.importCsv(o.words[2], &counts);
    // The multi-line report becomes one line, with its parts separated by "; ".
    const QString report = m.text.split('\n', Qt::SkipEmptyParts).join("; ");
    if (counts.bad < 0)
        return failed(kExitBadArguments, report);
    // The printer stopped the import part-way, so the failure is classified like any printer
    // exchange.
    if (counts.stopped)
        return refused(session, before, report);
    // Bad rows fail the command even when other rows were added.
    if (counts.bad > 0)
        return failed(kExitBadArguments, report);
    CommandResult r;
    r.text = report.toUtf8() + '\n';
    r.json = QJsonObject {{"added", counts.added}, {"present", counts.present}};
    return r;
}

// Index plus one is the security function's number: "copy" is function 3.
const char* const kFunctionWords[] = {"machine-whitelist", "user-whitelist", "copy"};

CommandResult switches(AdminSession& session, const AdminOptions& o)
{
    if (o.words[1] == "show") {
        CommandResult r;
        QJsonObject states;
        for (int f = 1; f <= 3; ++f) {
            // function_state takes the function numbers 1 to 3, in the order of kFunctionWords.
            const bool on = *function_state(f) != 0;
            states.insert(kFunctionWords[f - 1], on);
            r.text += QByteArray(kFunctionWords[f - 1]) + '\t' + (on ? "on" : "off") + '\n';
        }
        r.json = states;
        return r;
    }
    int function = 1;
    // Walks kFunctionWords until words[2] matches, so the word picks the function number.
    while (o.words[2] != QLatin1String(kFunctionWords[function - 1]))
        ++function;
    const int before = session.worker().exchanges();
    // "on" sends 1; any other word sends 0.
    if (switch_security_function(session.worker(), session.printer(), function, o.words[3] == "on" ? 1 : 0,
                                 QDateTime::currentDateTime()) == 0)
        return {};
    return refused(session, before, translated(QT_TRANSLATE_NOOP("zeltrak-admin", "设置安全功能失败")));
}

// The fields of a report's lines, under the keys given, for JSON.
QJsonArray report_rows(const QByteArray& lines, const QStringList& keys)
{
    QJsonArray rows;
    qsizetype pos = 0;
    int lineNo = 0;
    QList<QByteArray> fields;
    // pos and lineNo advance through the buffer; the loop ends when next_record returns 0 or less.
    while (csv::next_record(lines, pos, fields, lineNo) > 0) {
        QJsonObject o;
        // Fields past the last key are dropped, keys without a field are left out, and each value
        // has its CSV neutralising undone.
        for (int i = 0; i < keys.size() && i < fields.size(); ++i)
            o.insert(keys[i], QString::fromUtf8(csv::unneutralised(fields[i])));
        rows.append(o);
    }
    return rows;
}

CommandResult audit(AdminSession& session, const AdminOptions& o)
{
    // Each audit read goes through worker_send, so it is one cmdFromUi exchange.
    AuditLogs logs(worker_send(session.worker(), session.printer()));
    const QString which = o.words[1];
    // Any word other than print-log or login-log selects the settings report.
    const AuditReport report = which == "print-log"   ? AuditReport::PrintLog
                               : which == "login-log" ? AuditReport::LoginLog
                                                      : AuditReport::Settings;
    const int before = session.worker().exchanges();
    const QString readFailed = translated(QT_TRANSLATE_NOOP("zeltrak-admin", "读取审计日志失败"));
    if (!o.output.isEmpty()) {
        // The file as the audit panel saves it.
        const AuditExport saved = logs.save(report, o.output);
        if (saved.kind == AuditExport::Saved)
            return {};
        if (saved.kind == AuditExport::ReadFailed)
            return refused(session, before, readFailed);
        return failed(kExitBadArguments, audit_export_message(saved, o.output).trimmed());
    }
    CommandResult r;
    if (!o.json) {
        // Text mode: the report is written straight into r.text.
        if (logs.report(report, r.text) != 0)
            return refused(session, before, readFailed);
        return r;
    }
    QByteArray lines;
    int result = 0;
    // JSON mode builds the same lines the text report uses and parses them back, so the JSON
    // fields match the text columns.
    if (report == AuditReport::PrintLog) {
        QList<_AUTHORIZE_PRINTLOG_DATA> entries;
        result = logs.printLog(entries);
        for (const auto& e : entries)
            lines += print_log_line(e);
        r.json = report_rows(lines, {"time", "kind", "port", "user", "document", "paper", "pages", "result"});
    } else if (report == AuditReport::LoginLog) {
        QList<_AUTHORIZE_LOGINLOG_DATA> entries;
        result = logs.loginLog(entries);
        for (const auto& e : entries)
            lines += login_log_line(e);
        r.json = report_rows(lines, {"time", "user", "role"});
    } else {
        // The three switch states, in the order of kFunctionWords.
        uint8_t states[3] = {};
        result = logs.switchStates(states);
        QJsonObject o;
        for (int i = 0; i < 3; ++i)
            o.insert(kFunctionWords[i], states[i] != 0);
        r.json = o;
    }
    if (result != 0)
        return refused(session, before, readFailed);
    return r;
}

CommandResult own_password(AdminSession& session, const QString& newPassword)
{
    // The old password is the one of this login; the security administrator's
    // is compared with it as in the panel.
    if (const QString e = own_password_error(gbpassWord, newPassword, newPassword, gPermission == 1); !e.isEmpty())
        return failed(kExitBadArguments, e);
    const int before = session.worker().exchanges();
    // The new password is given once and passed as both entries.
    if (send_own_password(session.worker(), session.printer(), newPassword, newPassword,
                          QDateTime::currentDateTime()) == 0)
        return {};
    // Uses the OwnPasswordPanel context so the panel's translation applies; refused trims the
    // trailing spaces of the source text.
    return refused(session, before, QCoreApplication::translate("OwnPasswordPanel", "修改密码失败       "));
}

ToolFunction function_of(const QStringList& words)
{
    // Maps the command group to a function for the role check; any other group, the own password
    // included, maps to OwnPassword.
    const QString group = words[0];
    if (group == "accounts")
        return ToolFunction::Accounts;
    if (group == "machines")
        return ToolFunction::MachineWhitelist;
    if (group == "users")
        return ToolFunction::UserWhitelist;
    if (group == "switches")
        return ToolFunction::SecuritySwitches;
    if (group == "audit")
        return ToolFunction::AuditLogs;
    return ToolFunction::OwnPassword;
}

}  // namespace

QString role_word(int role)
{
    // 0 and 1 name the two administrator roles; any other value reads as auditor.
    switch (role) {
    case 0: return QStringLiteral("super-administrator");
    case 1: return QStringLiteral("security-administrator");
    default: return QStringLiteral("auditor");
    }
}

CommandResult run_admin_command(AdminSession& session, const AdminOptions& options, const QString& newPassword)
{
    const QString group = options.words[0];
    // Answers before the role check, so every logged-in role can test its login.
    if (group == "login-test") {
        CommandResult r;
        r.json = QJsonObject {{"role", role_word(gPermission)}};
        r.text = role_word(gPermission).toUtf8() + '\n';
        return r;
    }
    // The role check runs before dispatch; a refusal is a bad argument, and nothing is sent to the
    // printer.
    if (const QString refusal = role_refusal(gPermission, function_of(options.words)); !refusal.isEmpty())
        return failed(kExitBadArguments, refusal);
    if (group == "accounts")
        return accounts(session, options, newPassword);
    if (group == "machines" || group == "users")
        return whitelist(session, options);
    if (group == "switches")
        return switches(session, options);
    if (group == "audit")
        return audit(session, options);
    return own_password(session, newPassword);
}
