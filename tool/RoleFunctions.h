// Which of the tool's functions each role may use: the rule behind the main windows' menus.
#pragma once

#include <QString>

enum class ToolFunction { SecuritySwitches, UserWhitelist, MachineWhitelist, Accounts, OwnPassword, AuditLogs };

// Empty when role (0 super administrator, 1 security administrator, 2
// auditor) may use function, else the text that refuses it. The super
// administrator keeps to the accounts; the security administrator has every
// function but the audit logs; the auditor the audit logs and its own password.
QString role_refusal(int role, ToolFunction function);
// The title of that refusal's box.
QString role_refusal_title();
