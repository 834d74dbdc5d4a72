// The commands of zeltrak-admin on a logged-in session, each through the tool's model layer as the panels use it.
#pragma once

#include "AdminOptions.h"

#include <QJsonValue>
#include <QString>

class AdminSession;

struct CommandResult {
    int status = 0;     // AdminExit
    QString error;      // one line when status is not 0
    QJsonValue json;    // what a read gives (null for a change)
    QByteArray text;    // what a read prints without --json
};

// Runs options.words on the session after its login: the role rules and
// limits are checked first, then the panels' model does the work.
// newPassword is the secret of the commands that need one.
CommandResult run_admin_command(AdminSession& session, const AdminOptions& options, const QString& newPassword);

// The name of a role for scripts: "super-administrator",
// "security-administrator" or "auditor".
QString role_word(int role);
