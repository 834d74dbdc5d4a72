// add_through_account_form: an account added the way a user adds it, by typing into the account panel's form.
#pragma once

#include <QString>

class QWidget;

// Opens the add form of the security administrators (admins) or auditors in
// the account panel and types name, password and its confirmation.
void type_account_form(QWidget* panel, bool admins, const QString& name, const QString& password);

// Types the form and presses its add button; boxes go to the prompter.
void add_through_account_form(QWidget* panel, bool admins, const QString& name, const QString& password);

// Shows the list of security administrators (admins) or auditors instead of its add form.
void show_account_list(QWidget* panel, bool admins);
