// Login, logout and the classification of refusals.
#include "AdminSession.h"

#include "AdminExit.h"
#include "CommandFailure.h"
#include "LoginGlobals.h"
#include "LoginInput.h"
#include "LoginSequence.h"
#include "Worker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("zeltrak-admin", text);
}

}  // namespace

// m_savedFolder copies SaveFile before it is pointed at the private folder, so the destructor can
// put the old value back.
AdminSession::AdminSession(Worker& worker, const QString& printer)
    : m_worker(worker), m_printer(printer), m_savedFolder(SaveFile)
{
    // The folder gets owner-only permissions; when it could not be made, SaveFile is set empty and
    // login refuses later.
    if (m_folder.isValid())
        QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SaveFile = m_folder.isValid() ? m_folder.path() : QString();
}

AdminSession::~AdminSession()
{
    // Logout is sent before SaveFile is restored; m_folder itself is removed only after this body,
    // when the members are destroyed.
    logout();
    SaveFile = m_savedFolder;
}

int AdminSession::login(const QString& user, const QString& password, QString& error)
{
    if (!m_folder.isValid()) {
        error = translated(QT_TRANSLATE_NOOP("zeltrak-admin", "不能建立临时文件夹"));
        return kExitBadArguments;
    }
    // The dialog's input checks come first, so failing input never reaches the printer and counts
    // as bad arguments.
    error = login_input_error(true, user, password);
    if (!error.isEmpty())
        return kExitBadArguments;
    LoginSequence sequence(m_worker, m_printer);
    const LoginOutcome outcome = sequence.run(user, password, QDateTime::currentDateTime());
    switch (outcome.kind) {
    case LoginOutcome::Accepted:
        m_loggedIn = true;
        return kExitDone;
    case LoginOutcome::Unreachable:
        error = unreachable_message(outcome.openResult);
        return kExitUnreachable;
    case LoginOutcome::Refused:
        error = QCoreApplication::translate("FingerprinterToolDialog", "登录失败           ").trimmed() +
                printer_reason();
        return kExitRefused;
    case LoginOutcome::LoadFailed:
        // Logged in: the session is ended although its lists did not load.
        m_loggedIn = true;
        // A load failure whose last exchange was not opened or got no answer counts as
        // unreachable; otherwise the printer refused.
        if (m_worker.last_open_result() != 0 || !m_worker.last_answered()) {
            error = unreachable_message(m_worker.last_open_result());
            return kExitUnreachable;
        }
        error = QCoreApplication::translate("FingerprinterToolDialog", "指令发送失败，此帐户无法登陆!") +
                printer_reason();
        return kExitRefused;
    }
    return kExitRefused;
}

void AdminSession::logout()
{
    if (!m_loggedIn)
        return;
    // Clearing the flag before sending means a second call, including the destructor's, sends
    // nothing.
    m_loggedIn = false;
    send_logout(m_worker, m_printer, QDateTime::currentDateTime());
}

int AdminSession::refusal_status(int exchangesBefore) const
{
    // Example: exchanges() is 12 before the operation and still 12 after, so the tool refused
    // before talking to the printer.
    if (m_worker.exchanges() == exchangesBefore)
        return kExitBadArguments;
    if (m_worker.last_open_result() != 0 || !m_worker.last_answered())
        return kExitUnreachable;
    return kExitRefused;
}

QString AdminSession::printer_reason() const
{
    const int code = m_worker.last_printer_status();
    // Zero or a negative number means there is no status byte to show, so the refusal text gets
    // nothing appended.
    if (code <= 0)
        return QString();
    return translated(QT_TRANSLATE_NOOP("zeltrak-admin", "（打印机状态 %1）")).arg(code);
}
