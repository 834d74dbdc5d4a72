// The functions of each role.
#include "RoleFunctions.h"

#include <QCoreApplication>

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("SelectionFunctionDialog", text);
}

}  // namespace

// Any role number other than 0 or 1, negative ones included, falls to the auditor branch.
QString role_refusal(int role, ToolFunction function)
{
    switch (role) {
    case 0:
        if (function == ToolFunction::Accounts)
            return QString();
        if (function == ToolFunction::AuditLogs)
            return translated(QT_TRANSLATE_NOOP("SelectionFunctionDialog", "只有审计员可以使用此功能"));
        // For the audit logs the super administrator gets a different refusal that names the
        // auditor; every other function except the accounts gets this general one.
        return translated(QT_TRANSLATE_NOOP("SelectionFunctionDialog", "超级管理员不能使用此功能"));
    case 1:
        if (function != ToolFunction::AuditLogs)
            return QString();
        return translated(QT_TRANSLATE_NOOP("SelectionFunctionDialog", "只有审计员可以使用此功能"));
    default:
        // The auditor is refused every other function, the switches and whitelists included.
        if (function == ToolFunction::AuditLogs || function == ToolFunction::OwnPassword)
            return QString();
        return translated(QT_TRANSLATE_NOOP("SelectionFunctionDialog", "审计员不能使用此功能"));
    }
}

QString role_refusal_title()
{
    return translated(QT_TRANSLATE_NOOP("SelectionFunctionDialog", "安全管理工具"));
}
