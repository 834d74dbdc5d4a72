// LoginSequence: a login against the printer and what it loads: role, check code, lists, local account files.
#pragma once

#include <QDateTime>
#include <QString>

class Worker;

struct LoginOutcome {
    enum Kind {
        Accepted,     // logged in; the globals and files are filled
        Refused,      // the printer said no (counts toward the three failures)
        Unreachable,  // the printer could not be opened or never answered (not counted)
        LoadFailed,   // logged in, but a later command failed
    };
    Kind kind = Refused;
    int role = 0;        // when Accepted: the role that decides the window
    int openResult = 0;  // when Unreachable: the transport's code (0: opened, no answer)
};

// Runs steps of a login whose input passed login_input_error: the
// handshake, the role decision, the globals (gPermission, gCheckCode,
// gOperationIDCode, gUserID, gbpassWord), and the downloads of the role into
// memory and the settings folder.
class LoginSequence {
public:
    LoginSequence(Worker& worker, const QString& printer) : m_worker(worker), m_printer(printer) {}

    LoginOutcome run(const QString& user, const QString& password, const QDateTime& now);

private:
    int load_security_admin_lists();
    int load_accounts(int role);

    Worker& m_worker;
    QString m_printer;
};

// The role a login answer's role byte gives: 0, 1 and 2 as they are; any
// other value the super administrator for the built-in credentials, else a
// security administrator.
int login_role(int roleByte, bool builtin);
