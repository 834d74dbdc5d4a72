// PasswordChangeUI and AuditorPasswordChangeUI: the panels where the logged-in account changes its own password.
#pragma once

#include "PanelFrame.h"

class QLineEdit;
class QPushButton;

// The two panels differ in their names and in whether the old password must
// be the one of the login (security administrators) or only well formed
// (auditors).
class OwnPasswordPanel : public PanelFrame {
    Q_OBJECT
public:
    struct Names {
        const char* panel;
        const char* background;
        const char* oldBox;
        const char* newBox;
        const char* confirmBox;
        const char* button;
        bool checkHeld;
    };
    OwnPasswordPanel(QWidget* parent, const Names& names);

protected:
    // Checks the fields, sends the change and tells the outcome.
    void change();

private:
    bool m_checkHeld;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_confirm;
    QPushButton* m_button;
};

class PasswordChangeUI : public OwnPasswordPanel {
    Q_OBJECT
public:
    explicit PasswordChangeUI(QWidget* parent);
public slots:
    void UpdatePassword() { change(); }
};

class AuditorPasswordChangeUI : public OwnPasswordPanel {
    Q_OBJECT
public:
    explicit AuditorPasswordChangeUI(QWidget* parent);
public slots:
    void AuditorPasswordChanged() { change(); }
};
