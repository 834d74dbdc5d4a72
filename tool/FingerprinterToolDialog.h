// FingerprinterToolDialog: the login dialog: user, password, printer; opens the role's window.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class FingerprinterToolDialog : public QDialog {
    Q_OBJECT
public:
    explicit FingerprinterToolDialog(QWidget* parent = nullptr);
    // Escape does not close the login.
    void reject() override {}

public slots:
    // The login (the Login button).
    void SelectionFunction();
    void ExitFunction() { reject(); }

signals:
    // The role's window was shown (the login dialog closes right after).
    void roleWindowOpened(QDialog* window);

protected:
    void changeEvent(QEvent* event) override;
    // Accepts: closing the login ends the tool.
    void closeEvent(QCloseEvent* event) override;

private:
    void retranslate();
    // One more refused login: a box while fewer than three, else the log line
    // and the end of the tool.
    void countFailure(const QString& user, bool showBox);
    void openRoleWindow(int role);

    QLineEdit* m_user;
    QLineEdit* m_password;
    QComboBox* m_printers;
    QPushButton* m_login;
    QPushButton* m_exit;
};
