// AdminAutitorDeleteUserDialog: the confirmation before a security administrator or an auditor is deleted.
#pragma once

#include <QDialog>

class QLabel;

// Result 1 after "DeleteUserBtn", 0 after "DelUserExitBtn"; Escape does nothing.
class AdminAutitorDeleteUserDialog : public QDialog {
    Q_OBJECT
public:
    explicit AdminAutitorDeleteUserDialog(QWidget* parent = nullptr);
    // 1: a security administrator, 2: an auditor (title and picture).
    void GetAdminAuditorUserMode(int mode);
    void reject() override {}

private:
    QLabel* m_picture;
};
