// Typing into the account panel's add forms, for the demo and the pictures.
#include "AccountForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

void type_account_form(QWidget* panel, bool admins, const QString& name, const QString& password)
{
    // Only a mouse release, at the label's centre, is sent; it opens the add form for security
    // administrators or auditors before any field is filled.
    QTest::mouseRelease(panel->findChild<QLabel*>(admins ? "AddSecurityAdmin" : "AddAuditorUser"), Qt::LeftButton);
    // setText fills each field at once without key events; password and confirmation get the same
    // text, so the two always agree.
    panel->findChild<QLineEdit*>(admins ? "AdminName" : "AuditorName")->setText(name);
    panel->findChild<QLineEdit*>(admins ? "AdminInputPassword" : "AuditorInputPassword")->setText(password);
    panel->findChild<QLineEdit*>(admins ? "AdminConfirmPassword" : "AuditorConfirmPassword")->setText(password);
}

void add_through_account_form(QWidget* panel, bool admins, const QString& name, const QString& password)
{
    type_account_form(panel, admins, name, password);
    // The add button is pressed only after all three fields hold their text.
    panel->findChild<QPushButton*>(admins ? "AddAdminFunction" : "AddAuditorFunction")->click();
}

void show_account_list(QWidget* panel, bool admins)
{
    // The same release on the list label switches the panel from its add form to that list.
    QTest::mouseRelease(panel->findChild<QLabel*>(admins ? "SecurityAdminList" : "AuditorUserList"), Qt::LeftButton);
}
