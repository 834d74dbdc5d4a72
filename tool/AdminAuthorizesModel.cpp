// The account lists, their checks and commands, sorting and the panel state file.
#include "AdminAuthorizesModel.h"

#include "AdminRecordFile.h"
#include "CmdType.h"
#include "CommandFailure.h"
#include "LoginGlobals.h"
#include "OwnPasswordChange.h"
#include "RecordTypes.h"
#include "Worker.h"

#include "common/SafeFile.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstring>

using namespace zeltrak::protocol;

namespace {

QString translated(const char* text)
{
    // Every text is looked up in the AdminAuthorizesUI context, the context the QT_TRANSLATE_NOOP
    // marks below use.
    return QCoreApplication::translate("AdminAuthorizesUI", text);
}

QString state_path()
{
    // Empty when SaveFile is empty; readSetting and saveSetting then leave the file alone.
    return SaveFile.isEmpty() ? QString() : SaveFile + "/TableAdminAndAuditorFunc.txt";
}

uint8_t role_of_kind(int kind)
{
    // Any kind other than Admins maps to the auditor role.
    return kind == AdminAuthorizesModel::Admins ? kRoleSecurityAdmin : kRoleAuditor;
}

// The record of one account change, as the logged-in operator.
_AUTHORIZE_SET_PERMISSION permission_record(PermissionAction action, int kind, const QByteArray& name,
                                            const QString& password, const QString& confirm,
                                            const QByteArray& time14)
{
    // Value-initialised, so every text field starts zero-filled; each strncpy copies at most
    // size-1 bytes, so the last byte stays the terminator.
    _AUTHORIZE_SET_PERMISSION r {};
    std::memcpy(r.OperationID, gOperationIDCode, sizeof r.OperationID);
    // The operator ID is copied whole and then cut to keep a terminator.
    r.OperationID[sizeof r.OperationID - 1] = '\0';
    r.Operation = action;
    std::strncpy(r.UserName, name.constData(), sizeof r.UserName - 1);
    // Passwords go out as Latin-1; Qt puts '?' for characters Latin-1 lacks.
    std::strncpy(r.Password, password.toLatin1().constData(), sizeof r.Password - 1);
    std::strncpy(r.ConfirmPassword, confirm.toLatin1().constData(), sizeof r.ConfirmPassword - 1);
    r.Permission = role_of_kind(kind);
    // time14 is the yyyyMMddHHmmss text, 14 digits.
    std::strncpy(r.Time, time14.constData(), sizeof r.Time - 1);
    r.CheckCode = gCheckCode;
    return r;
}

int send(Worker& worker, const QString& printer, const _AUTHORIZE_SET_PERMISSION& record)
{
    // The callers treat any result but 0 as the printer's refusal.
    return worker.cmdFromUi(LS_CMD_set_Permission, printer, QVariant::fromValue(record));
}

bool is_blank(const QString& text)
{
    // Also true for an empty string; addError tests for emptiness first.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// The password rules of the add form.
QString add_password_error(const QString& password, const QString& confirm)
{
    // Checks run in order and the first failure wins: empty password, its length, empty
    // confirmation, its length, then a mismatch.
    if (password.isEmpty())
        return translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "  请输入新密码  "));
    if (QString e = password_length_error(password); !e.isEmpty())
        return e;
    if (confirm.isEmpty())
        return translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "确认密码不能为空"));
    if (QString e = password_length_error(confirm); !e.isEmpty())
        return e;
    if (password != confirm)
        return translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "密码错误                 "));
    return QString();
}

int compare_names(const FileRecord_Tag& a, const FileRecord_Tag& b)
{
    const auto& x = a.text[FileRecord_Tag::Name];
    const auto& y = b.text[FileRecord_Tag::Name];
    // Compares up to 256 elements and stops at the first difference or a shared terminator: "ab"
    // and "abc" differ at index 2, where 0 is below 'c', so the result is -1.
    for (int i = 0; i < 256; ++i) {
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
        if (x[i] == 0)
            break;
    }
    return 0;
}

}  // namespace

bool user_name_fits(const QString& name, int maxBytes)
{
    // Counts UTF-8 bytes, not characters: 11 Chinese characters take 33 bytes and fail a 32-byte
    // limit.
    return name.toUtf8().size() <= maxBytes;
}

AdminAuthorizesModel::RowAction AdminAuthorizesModel::row_action(int column)
{
    // Column 2 asks for a password change, column 3 for a deletion, and any other column for
    // nothing.
    switch (column) {
    case 2:
        return RowAction::ChangePassword;
    case 3:
        return RowAction::Delete;
    default:
        return RowAction::None;
    }
}

void AdminAuthorizesModel::load()
{
    // Both lists and the remaining counts are set before readSetting, which needs the list sizes
    // to clamp the selected rows.
    m_AdminList = ReadAdminRecord(Admins);
    m_AuditorList = ReadAdminRecord(Auditors);
    nRemainAdminCount = static_cast<int>(m_AdminList.size());
    nRemainAuditorCount = static_cast<int>(m_AuditorList.size());
    readSetting();
}

int AdminAuthorizesModel::remaining(int kind) const
{
    const int n = static_cast<int>(list(kind).size());
    if (kind == Auditors)
        return std::max(0, kMaxAuditors - n);
    // Clamped at 0. A super administrator may hold 1 admin row and anyone else 3, so a super
    // administrator with one row gets 0; auditors allow 10, so 7 rows leave 3.
    return std::max(0, (gPermission == kRoleSuperAdmin ? kMaxSuperAdminAdds : kMaxSecurityAdmins) - n);
}

bool AdminAuthorizesModel::AdminAuditorUserNameSameAs(const QString& name) const
{
    // The name is stored into a record so compare_names sees it in the same form as the rows.
    FileRecord_Tag probe;
    probe.set(FileRecord_Tag::Name, name);
    for (const auto* l : {&m_AdminList, &m_AuditorList})
        for (const FileRecord_Tag& row : *l)
            if (compare_names(row, probe) == 0)
                return true;
    return false;
}

AdminAuthorizesModel::Message AdminAuthorizesModel::addError(int kind, const QString& name, const QString& password,
                                                             const QString& confirm) const
{
    const bool admins = kind == Admins;
    const QString title = admins ? translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "添加安全员"))
                                 : translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "添加审计员"));
    // Checks run in this order: role, remaining count, a duplicate in the same list, a duplicate
    // in either list, empty name, byte length, blank name, then the password rules.
    if (!admins && gPermission == kRoleSuperAdmin)
        return {title, translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "超级管理员不能添加审计员"))};
    // A full list is refused here, with a text chosen by kind and role, before any command is
    // sent.
    if (remaining(kind) == 0) {
        if (!admins)
            return {title, translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", " 添加审计员失败,  最多可以添加10名审计员"))};
        if (gPermission == kRoleSuperAdmin)
            return {title, translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", " 一名超级管理员只允许添加一名管理员"))};
        return {title,
                translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", " 添加安全员失败, 一名管理员最多可以添加另外两名安全员"))};
    }
    FileRecord_Tag probe;
    probe.set(FileRecord_Tag::Name, name);
    // A duplicate in the same list gets a kind-specific text, so the check after it only catches
    // names in the other list.
    for (const FileRecord_Tag& row : list(kind))
        if (compare_names(row, probe) == 0)
            return {title, admins ? translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "不能添加同名的安全员"))
                                  : translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "不能添加同名的审计员名"))};
    if (AdminAuditorUserNameSameAs(name))
        return {translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "添加用户名")),
                translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI",
                                     "安全员之间，审计员之间，安全员和审计员之间的名称不能相同 "))};
    if (name.isEmpty())
        return {title, translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "  请输入用户名  "))};
    if (!user_name_fits(name, kMaxNameBytes))
        return {title, admins ? translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "安全员用户名长度不能超过32个字符"))
                              : translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "审计员用户名长度不能超过32个字符"))};
    // Whitespace-only names are refused after the length check.
    if (is_blank(name))
        return {title, translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "用户名不能空字符"))};
    // When the passwords pass, the text is empty, so the Message counts as empty.
    return {title, add_password_error(password, confirm)};
}

AdminAuthorizesModel::Message AdminAuthorizesModel::add(Worker& worker, const QString& printer, int kind,
                                                        const QString& name, const QString& password,
                                                        const QString& confirm, const QDateTime& now)
{
    Message m = addError(kind, name, password, confirm);
    if (!m.isEmpty())
        return m;
    // The same time text goes into the command and into the stored row.
    const QByteArray time14 = now.toString("yyyyMMddHHmmss").toLatin1();
    const QByteArray utf8 = name.toUtf8();
    // On refusal the list and the file are left as they were.
    if (send(worker, printer, permission_record(kAddAccount, kind, utf8, password, confirm, time14)) != 0) {
        if (kind == Auditors)
            m.text = translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "添加审计员失败"));
        else if (gPermission == kRoleSuperAdmin)
            m.text = translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", " 一名超级管理员只允许添加一名管理员"));
        else
            m.text = translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", " 添加安全员失败, 一名管理员最多可以添加另外两名安全员"));
        // The limit is the printer's reason only when the printer said no.
        m.text = failure_message(worker, m.text);
        return m;
    }
    // Only after acceptance is the row appended; the file is rewritten from the list and the new
    // last row is selected.
    rows(kind).append(admin_record(utf8.constData(), static_cast<size_t>(utf8.size()), time14.constData()));
    RewriteAdminRecord(kind, list(kind));
    setSelectedRow(kind, static_cast<int>(list(kind).size()) - 1);
    return {};
}

AdminAuthorizesModel::Message AdminAuthorizesModel::changePassword(Worker& worker, const QString& printer, int kind,
                                                                   int row, const QString& password,
                                                                   const QString& confirm, const QDateTime& now)
{
    const QString title = translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "修改密码"));
    // An out-of-range row fails without sending anything.
    if (row < 0 || row >= list(kind).size())
        return {title, translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "修改密码失败                   "))};
    // The account is named by the row's stored name.
    const QByteArray name = list(kind)[row].get(FileRecord_Tag::Name).toUtf8();
    const QByteArray time14 = now.toString("yyyyMMddHHmmss").toLatin1();
    if (send(worker, printer, permission_record(kChangePassword, kind, name, password, confirm, time14)) != 0)
        return {title, failure_message(worker, translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI",
                                                                            "修改密码失败                   ")))};
    return {title, translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "修改密码成功                  "))};
}

AdminAuthorizesModel::Message AdminAuthorizesModel::remove(Worker& worker, const QString& printer, int kind, int row)
{
    const bool admins = kind == Admins;
    Message refused;
    // The refusal text is fixed before sending; for admins it depends on whether one row is left.
    // It is returned for a bad row or a refused command.
    if (admins) {
        refused.title = translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "删除安全员"));
        refused.text = list(kind).size() == 1
                           ? translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI",
                                                  " 删除安全员失败, 列表中的最后一名安全员不能被删除"))
                           : translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", " 登录的安全员账号不能删除自身账号"));
    } else {
        refused.title = translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "删除审计员"));
        refused.text = translated(QT_TRANSLATE_NOOP("AdminAuthorizesUI", "删除审计员失败              "));
    }
    if (row < 0 || row >= list(kind).size())
        return refused;
    const FileRecord_Tag& target = list(kind)[row];
    const QByteArray name = target.get(FileRecord_Tag::Name).toUtf8();
    // The deletion carries the row's creation time, turned back into digits by time_digits.
    if (send(worker, printer, permission_record(kDeleteAccount, kind, name, QString(), QString(),
                                                time_digits(target.get(FileRecord_Tag::Date)))) != 0) {
        refused.text = failure_message(worker, refused.text);
        return refused;
    }
    rows(kind).removeAt(row);
    // The file follows the list in memory, whatever it held before.
    RewriteAdminRecord(kind, list(kind));
    // The selection moves up one when the removed row was at or above it: selected 3 with row 1
    // removed gives 2; selected 0 with row 0 removed stays 0.
    setSelectedRow(kind, std::max(0, selectedRow(kind) - (selectedRow(kind) >= row ? 1 : 0)));
    // Stores the adjusted selection in the state file.
    saveSetting();
    return {};
}

void AdminAuthorizesModel::sort(int kind, bool byName)
{
    // Each kind and key has its own direction flag, so the name and date sorts of each list
    // alternate independently.
    bool& descending = kind == Admins ? (byName ? bSortAdminUserType : bSortAdminTimeType)
                                      : (byName ? bSortAuditorUserType : bSortAutitorTimeType);
    QList<FileRecord_Tag>& l = rows(kind);
    // The date texts ("%04d.%02d.%02d_%02d:%02d:%02d") order as the times do.
    auto key = [byName](const FileRecord_Tag& a, const FileRecord_Tag& b) {
        if (byName)
            return compare_names(a, b);
        const QString x = a.get(FileRecord_Tag::Date), y = b.get(FileRecord_Tag::Date);
        // Date texts are compared as strings, which follows time order for the zero-padded format.
        return x < y ? -1 : (y < x ? 1 : 0);
    };
    // stable_sort keeps equal keys in their current order; a descending sort swaps the arguments
    // instead of reversing, so ties keep their order both ways.
    std::stable_sort(l.begin(), l.end(), [&](const FileRecord_Tag& a, const FileRecord_Tag& b) {
        return descending ? key(b, a) < 0 : key(a, b) < 0;
    });
    // The flag flips after the sort, so the first sort is ascending and the next one descending.
    descending = !descending;
    RewriteAdminRecord(kind, l);
    setSelectedRow(kind, 0);
}

void AdminAuthorizesModel::sortByName(int kind)
{
    sort(kind, true);
}

void AdminAuthorizesModel::sortByDate(int kind)
{
    sort(kind, false);
}

void AdminAuthorizesModel::setView(int kind, int view)
{
    // Any value but 2 means the list view; 2 is refused for the auditors' list under a super
    // administrator.
    m_view[kind] = (view == 2 && !(kind == Auditors && gPermission == kRoleSuperAdmin)) ? 2 : 1;
}

void AdminAuthorizesModel::setSelectedRow(int kind, int row)
{
    // A negative row becomes 0.
    m_selected[kind] = std::max(0, row);
}

void AdminAuthorizesModel::readSetting()
{
    // Defaults: both lists in view 1, row 0 selected.
    int32_t values[4] = {1, 1, 0, 0};
    QFile f(state_path());
    // A missing file or an empty path keeps the defaults; a file that opens but yields fewer than
    // 16 bytes is reset to them, since the read may have overwritten part of values.
    if (!state_path().isEmpty() && f.open(QIODevice::ReadOnly) &&
        f.read(reinterpret_cast<char*>(values), sizeof values) != static_cast<qint64>(sizeof values)) {
        values[0] = values[1] = 1;
        values[2] = values[3] = 0;
    }
    setView(Admins, values[0]);
    setView(Auditors, values[1]);
    for (int kind : {Admins, Auditors}) {
        const int n = static_cast<int>(list(kind).size());
        // values[2] and values[3] hold the rows of kinds 0 and 1. A stored row past the end
        // becomes the last row; an empty list gives -1, which setSelectedRow turns into 0.
        setSelectedRow(kind, values[2 + kind] < n ? values[2 + kind] : n - 1);
    }
}

void AdminAuthorizesModel::saveSetting() const
{
    const QString path = state_path();
    if (path.isEmpty())
        return;
    // Four int32 values, both views then both selected rows, in the layout readSetting reads back.
    const int32_t values[4] = {m_view[0], m_view[1], m_selected[0], m_selected[1]};
    // The path and a .tmp sibling are passed to replace_file_contents with mode 0600.
    zeltrak::replace_file_contents(QFile::encodeName(path).constData(), QFile::encodeName(path + ".tmp").constData(), values,
                          sizeof values, 0600);
}
