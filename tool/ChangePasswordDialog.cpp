// Checking a listed account's new password before the account panel sends it.
#include "ChangePasswordDialog.h"

#include "Artwork.h"
#include "HoverCursor.h"
#include "OwnPasswordChange.h"
#include "Prompter.h"
#include "TransparentButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The dialog is fixed at 420 × 300, with a background picture of the same size behind the two
// inputs. Both inputs hide what is typed.
ChangePasswordDialog::ChangePasswordDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("ChangePasswordDialog");
    setWindowTitle(tr("密码修改"));
    setFixedSize(420, 300);
    auto* picture = new QLabel(this);
    picture->setObjectName("ChangePWLab");
    picture->setPixmap(artwork(":/image/ChangePW.png"));
    picture->setGeometry(0, 0, 420, 300);
    m_new = new QLineEdit(this);
    m_new->setObjectName("InputNewPassowrd");
    m_new->setEchoMode(QLineEdit::Password);
    m_new->setGeometry(150, 90, 220, 32);
    m_confirm = new QLineEdit(this);
    m_confirm->setObjectName("ConfirmNewPassword");
    m_confirm->setEchoMode(QLineEdit::Password);
    m_confirm->setGeometry(150, 150, 220, 32);
    QPushButton* done = transparent_button(this, "PWDoneBtn", QRect(70, 222, 120, 40));
    QPushButton* exit = transparent_button(this, "PWExitBtn", QRect(230, 222, 120, 40));
    // With auto-default off, pressing Enter in an input does not click Done or Exit through
    // QDialog's default-button handling.
    for (QPushButton* b : {done, exit})
        b->setAutoDefault(false);
    HoverCursor::install(this, {done, exit});
    connect(done, &QPushButton::clicked, this, &ChangePasswordDialog::ChangeNewPassword);
    connect(exit, &QPushButton::clicked, this, &ChangePasswordDialog::CancelChangePassword);
}

// Returns the raw text, unchecked. Callers read it only after the dialog ended with result 1.
QString ChangePasswordDialog::GetNewPassword() const
{
    return m_new->text();
}

QString ChangePasswordDialog::GetConfirmNewPassword() const
{
    return m_confirm->text();
}

// new_password_error gives empty text when the pair is acceptable. Otherwise the warning is shown
// and the dialog stays open for a correction, so done(1) is reached only by a valid pair.
void ChangePasswordDialog::ChangeNewPassword()
{
    const QString title = tr("密码修改");
    const QString error = new_password_error(m_new->text(), m_confirm->text());
    if (!error.isEmpty()) {
        prompter().warning(this, title, error);
        return;
    }
    done(1);
}
