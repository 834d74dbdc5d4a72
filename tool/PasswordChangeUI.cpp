// The own-password panels.
#include "PasswordChangeUI.h"

#include "HoverCursor.h"
#include "LoginGlobals.h"
#include "OwnPasswordChange.h"
#include "Prompter.h"
#include "TransparentButton.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The three password fields share x 330 and a width of 300; only their vertical place differs.
QLineEdit* password_box(QWidget* parent, const char* name, int y)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setGeometry(330, y, 300, 36);
    return box;
}

}  // namespace

OwnPasswordPanel::OwnPasswordPanel(QWidget* parent, const Names& names)
    : PanelFrame(parent, names.panel, names.background), m_checkHeld(names.checkHeld)
{
    m_old = password_box(this, names.oldBox, 200);
    m_new = password_box(this, names.newBox, 270);
    m_confirm = password_box(this, names.confirmBox, 340);
    // The subclasses' constructors find this button again by its object name, so names.button must
    // be unique among the panel's children.
    m_button = transparent_button(this, names.button, QRect(330, 430, 300, 48));
    HoverCursor::install(this, {m_button});
}

// A failed rule check stops before anything is sent, and after any failure the fields keep their
// text; they are cleared only after a success.
void OwnPasswordPanel::change()
{
    const QString title = tr("修改密码");
    const QString error = own_password_error(m_old->text(), m_new->text(), m_confirm->text(), m_checkHeld);
    if (!error.isEmpty()) {
        prompter().warning(this, title, error);
        return;
    }
    // With no worker the change counts as failed and shows the same box as a refusal from the
    // printer.
    if (!pWork || send_own_password(*pWork, gPrinterName, m_new->text(), m_confirm->text(),
                                    QDateTime::currentDateTime()) != 0) {
        prompter().warning(this, title, tr("修改密码失败       "));
        return;
    }
    prompter().warning(this, title, tr("修改密码成功       "));
    // After a success all three fields are emptied and focus returns to the old-password box,
    // ready for another change.
    m_old->clear();
    m_new->clear();
    m_confirm->clear();
    m_old->setFocus();
}

PasswordChangeUI::PasswordChangeUI(QWidget* parent)
    : OwnPasswordPanel(parent, {"PasswordChangeUI", ":/image/PasswordUI.png", "OldPasswordEditBox",
                                "NewPasswordEditBox", "ConfirmPasswordEditBox", "UpdatePasswordBtn", true})
{
    // Connects the button that the base class created, found by the name given in Names.
    connect(findChild<QPushButton*>("UpdatePasswordBtn"), &QPushButton::clicked, this,
            &PasswordChangeUI::UpdatePassword);
}

// checkHeld is false here, so the old password only has to be present and of valid length.
AuditorPasswordChangeUI::AuditorPasswordChangeUI(QWidget* parent)
    : OwnPasswordPanel(parent, {"AuditorPasswordChangeUI", ":/image/AuditorPasswordUI.png",
                                "AuditorOldPasswordEditBox", "AuditorNewPasswordEditBox",
                                "AuditorConfirmPasswordEditBox", "AuditorPasswordChange", false})
{
    auto* button = findChild<QPushButton*>("AuditorPasswordChange");
    // The auditor's button shows a different picture from the security administrator's.
    button->setStyleSheet("background-image: url(:/image/DeviceAuthorizesCheckout.png)");
    connect(button, &QPushButton::clicked, this, &AuditorPasswordChangeUI::AuditorPasswordChanged);
}
