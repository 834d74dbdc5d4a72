// ChangePasswordDialog: the modal dialog in which the account panel sets a listed account's new password.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Result 1 after a valid confirmation (the caller then reads the two texts
// and sends the command), 2 after "PWExitBtn"; Escape does nothing.
class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChangePasswordDialog(QWidget* parent = nullptr);
    QString GetNewPassword() const;
    QString GetConfirmNewPassword() const;
    void reject() override {}

public slots:
    void ChangeNewPassword();
    void CancelChangePassword() { done(2); }

private:
    QLineEdit* m_new;
    QLineEdit* m_confirm;
};
