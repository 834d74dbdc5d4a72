// The login dialog: widgets, the login's order of checks, failure counting and the role windows.
#include "FingerprinterToolDialog.h"

#include "AuditorSelectionFunctionDialog.h"
#include "FailedLoginLog.h"
#include "HoverCursor.h"
#include "LoginGlobals.h"
#include "LoginInput.h"
#include "CommandFailure.h"
#include "LoginSequence.h"
#include "PathErrorMessage.h"
#include "Prompter.h"
#include "SelectionFunctionDialog.h"
#include "TmpFolder.h"
#include "WindowPlacement.h"
#include "Worker.h"

#include "status/Watcher.h"
#include "TransparentButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

namespace {

// gLoginNumber counts refused logins, and reaching this count closes the dialog after the log
// line.
constexpr int kFailuresThatEndTheTool = 3;

// Busy cursor, and no quitting on a closing last window, while a login runs.
class LoginRunning {
public:
    // The guard lives through SelectionFunction, so the cursor and the quit setting are restored
    // on every return path. While it lives, the close() calls made from inside the login do not
    // quit the application.
    LoginRunning()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    ~LoginRunning()
    {
        QApplication::restoreOverrideCursor();
        QApplication::setQuitOnLastWindowClosed(true);
    }
};

}  // namespace

FingerprinterToolDialog::FingerprinterToolDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("FingerprinterToolDialog");
    // SaveFile is set once, when the dialog is built, before any login runs.
    SaveFile = CTmpFolder::GetTmpFolder();
    setFixedSize(1000, 618);

    m_user = new QLineEdit(this);
    m_user->setObjectName("LoginUserName");
    m_user->move(592, 281);
    m_user->setFixedWidth(305);
    m_password = new QLineEdit(this);
    m_password->setObjectName("LoginPassword");
    m_password->move(592, 361);
    m_password->setFixedWidth(305);
    m_password->setEchoMode(QLineEdit::Password);
    m_printers = new QComboBox(this);
    m_printers->setObjectName("SelectDeviceName");
    m_printers->setEditable(false);
    m_printers->move(592, 201);
    m_printers->setFixedWidth(305);
    // With neither default nor autoDefault set, pressing Enter in a line edit does not press the
    // Login button.
    m_login = transparent_button(this, "Login", QRect(594, 458, 305, 48));
    m_login->setAutoDefault(false);
    m_login->setDefault(false);
    // The Exit button is hidden and disabled. Its slot only calls reject, which does nothing.
    m_exit = new QPushButton(this);
    m_exit->setObjectName("Exit");
    m_exit->setEnabled(false);
    m_exit->hide();
    connect(m_login, &QPushButton::clicked, this, &FingerprinterToolDialog::SelectionFunction);
    connect(m_exit, &QPushButton::clicked, this, &FingerprinterToolDialog::ExitFunction);
    HoverCursor::install(this, {m_login});

    // Resets the login globals for this dialog before the printer query fills bCheckPrinterFlag.
    gCheckCode = 0;
    gPermission = 0;
    bCheckPrinterFlag = false;
    if (!pWork)
        pWork = new Worker(nullptr);
    pWork->watcher()->get_printer_list();
    QList<Printer_struct> printers;
    pWork->watcher()->get_printer_list(printers);
    // With no printer, a single disabled placeholder item is shown. login_input_error then refuses
    // every attempt before anything is sent.
    bCheckPrinterFlag = !printers.isEmpty();
    for (const Printer_struct& p : printers)
        m_printers->addItem(QString::fromLocal8Bit(p.name));
    if (!bCheckPrinterFlag) {
        m_printers->addItem(tr("不能找到打印机"));
        m_printers->setEnabled(false);
    }
    // The refusal count starts again at zero with each new login dialog.
    gLoginNumber = 0;
    retranslate();
    m_user->setFocus();
}

void FingerprinterToolDialog::retranslate()
{
    setWindowTitle(tr("登录"));
}

void FingerprinterToolDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void FingerprinterToolDialog::closeEvent(QCloseEvent* event)
{
    // Not QDialog's, which would go through the empty reject and refuse.
    event->accept();
}

void FingerprinterToolDialog::SelectionFunction()
{
    // The time is taken first. It is sent in the handshake as yyyyMMddHHmmss.
    const QDateTime now = QDateTime::currentDateTime();
    LoginRunning running;
    const QString title = tr("登录");
    const QString user = m_user->text();
    const QString password = m_password->text();
    // An input error only shows its message and returns. It does not count as a refused login.
    const QString error = login_input_error(bCheckPrinterFlag, user, password);
    if (!error.isEmpty()) {
        prompter().warning(this, title, error);
        return;
    }
    // The chosen printer is stored globally before the login runs, so the windows opened
    // afterwards talk to the same printer.
    gPrinterName = m_printers->currentText();

    LoginSequence login(*pWork, gPrinterName);
    const LoginOutcome outcome = login.run(user, password, now);
    // Only Refused counts toward the three failures. Unreachable and LoadFailed show a message and
    // leave the count as it is.
    switch (outcome.kind) {
    case LoginOutcome::Unreachable:
        prompter().warning(this, title, unreachable_message(outcome.openResult));
        return;
    case LoginOutcome::Refused:
        countFailure(user, true);
        return;
    case LoginOutcome::LoadFailed:
        prompter().warning(this, title, tr("指令发送失败，此帐户无法登陆!"));
        return;
    case LoginOutcome::Accepted:
        openRoleWindow(outcome.role);
        return;
    }
}

// gLoginNumber keeps counting across attempts in the same run, and a successful handshake in
// LoginSequence::run resets it. Below three, showBox decides whether a box appears. At the third
// refusal, the message is shown, the log line is written and the dialog closes.
void FingerprinterToolDialog::countFailure(const QString& user, bool showBox)
{
    ++gLoginNumber;
    if (gLoginNumber < kFailuresThatEndTheTool) {
        if (showBox)
            prompter().warning(this, tr("登录"), tr("登录失败           "));
        return;
    }
    prompter().warning(this, tr("登录"), tr("3次登录失败(密码或用户名错误)，已计入日志"));
    // A failed log write is reported, but the dialog still closes.
    const int error = SaveLogin(kFailedLoginLog, user, QDateTime::currentDateTime());
    if (error != 0)
        prompter().warning(this, tr("打开文件"), path_error_message_for(kFailedLoginLog, error));
    close();
}

void FingerprinterToolDialog::openRoleWindow(int role)
{
    // Role 2 is the auditor. Building the auditor window can set gErrorAuthorizeLoginFlag; in that
    // case the window is deleted unshown and the attempt counts silently as a failure.
    if (role == 2) {
        auto* window = new AuditorSelectionFunctionDialog;
        if (gErrorAuthorizeLoginFlag) {
            delete window;
            countFailure(m_user->text(), false);
            return;
        }
        centre_on_desktop(window);
        window->setWindowIcon(QIcon(":/image/app.png"));
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        // The signal carries the window while this dialog still exists, and close() follows it.
        // The flag is cleared only after a successful open.
        window->AuditorDisplaySelectionFunction();
        emit roleWindowOpened(window);
        close();
        gErrorAuthorizeLoginFlag = false;
        return;
    }
    // Every role other than 2 gets the same selection window.
    auto* window = new SelectionFunctionDialog;
    centre_on_desktop(window);
    window->setWindowIcon(QIcon(":/image/app.png"));
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->DisplaySelectionFunction();
    emit roleWindowOpened(window);
    close();
}
