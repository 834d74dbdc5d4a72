// The own-password rules and the change command.
#include "OwnPasswordChange.h"

#include "CmdType.h"
#include "LoginGlobals.h"
#include "RecordTypes.h"
#include "Worker.h"

#include <QCoreApplication>

#include <cstring>

namespace {

// Looks text up in the "PasswordChangeUI" translation context, which the own-password messages
// share; new_password_error uses the "ChangePasswordDialog" context instead.
QString translated(const char* text)
{
    return QCoreApplication::translate("PasswordChangeUI", text);
}

}  // namespace

// size() counts UTF-16 code units, so 16 characters pass and 17 fail, while 5 fail the lower bound
// and 6 pass.
QString password_length_error(const QString& password)
{
    if (password.size() > 16)
        return translated(QT_TRANSLATE_NOOP("PasswordChangeUI", "密码长度不能超过16个字符"));
    if (password.size() < 6)
        return translated(QT_TRANSLATE_NOOP("PasswordChangeUI", "密码长度不能小于6个字符"));
    return QString();
}

// The checks run in field order and stop at the first failure, so the old password is judged
// before the new one is looked at; an empty old password with an empty new one gives only the
// old-password message.
QString own_password_error(const QString& oldPassword, const QString& newPassword, const QString& confirm,
                           bool checkHeld)
{
    if (oldPassword.isEmpty())
        return translated(QT_TRANSLATE_NOOP("PasswordChangeUI", "旧密码不能为空"));
    if (QString e = password_length_error(oldPassword); !e.isEmpty())
        return e;
    // This check runs only with checkHeld, and it compares against the global held since login,
    // which send_own_password replaces on success.
    if (checkHeld && oldPassword != gbpassWord)
        return translated(QT_TRANSLATE_NOOP("PasswordChangeUI", "  旧密码错误  "));
    if (newPassword.isEmpty())
        return translated(QT_TRANSLATE_NOOP("PasswordChangeUI", "请输入新密码"));
    if (QString e = password_length_error(newPassword); !e.isEmpty())
        return e;
    if (confirm.isEmpty())
        return translated(QT_TRANSLATE_NOOP("PasswordChangeUI", "请输入确认密码"));
    if (QString e = password_length_error(confirm); !e.isEmpty())
        return e;
    // Both lengths are valid by this point, so a mismatch is the only fault left.
    if (confirm != newPassword)
        return translated(QT_TRANSLATE_NOOP("PasswordChangeUI", "确认密码错误"));
    return QString();
}

// Follows the same order as own_password_error without the old-password steps; its own messages
// come from the "ChangePasswordDialog" context.
QString new_password_error(const QString& fresh, const QString& confirm)
{
    if (fresh.isEmpty())
        return QCoreApplication::translate("ChangePasswordDialog", "请输入新密码");
    if (QString e = password_length_error(fresh); !e.isEmpty())
        return e;
    if (confirm.isEmpty())
        return QCoreApplication::translate("ChangePasswordDialog", "请输入确认密码");
    if (QString e = password_length_error(confirm); !e.isEmpty())
        return e;
    if (confirm != fresh)
        return QCoreApplication::translate("ChangePasswordDialog", "输入的新密码和确认密码不相同");
    return QString();
}

// Builds a permission-set record carrying the change-password operation and returns the worker's
// result unchanged.
int send_own_password(Worker& worker, const QString& printer, const QString& newPassword, const QString& confirm,
                      const QDateTime& now)
{
    _AUTHORIZE_SET_PERMISSION change {};
    std::memcpy(change.OperationID, gOperationIDCode, sizeof change.OperationID);
    // The account name sent is the operation ID code itself, and gUserID is overwritten with that
    // same code as shared login state.
    std::memcpy(change.UserName, gOperationIDCode, sizeof change.UserName);
    std::memcpy(gUserID, gOperationIDCode, sizeof gUserID);
    change.Operation = zeltrak::protocol::kChangePassword;
    change.Permission = static_cast<uint8_t>(gPermission);
    // Each text field is copied with one byte less than its size into a zero-initialised record,
    // so it stays NUL-terminated even when longer input is cut; the time is 14 digits, year to
    // second.
    std::strncpy(change.Password, newPassword.toLatin1().constData(), sizeof change.Password - 1);
    std::strncpy(change.ConfirmPassword, confirm.toLatin1().constData(), sizeof change.ConfirmPassword - 1);
    std::strncpy(change.Time, now.toString("yyyyMMddHHmmss").toLatin1().constData(), sizeof change.Time - 1);
    change.CheckCode = gCheckCode;
    const int r = worker.cmdFromUi(LS_CMD_set_Permission, printer, QVariant::fromValue(change));
    // The held password changes only when the printer accepts, so a later checkHeld comparison
    // uses the new value only after success.
    if (r == 0)
        gbpassWord = newPassword;
    return r;
}
