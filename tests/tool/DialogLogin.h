// A login as a person makes it: the printer chosen, the credentials typed, the button pressed.
#pragma once

#include <QString>

class FingerprinterToolDialog;
class QDialog;

namespace tooltest {

// Chooses printer in the dialog's list, types user and password and presses
// Login. The role window the login opened, or null (no such printer, or no
// window opened).
QDialog* click_login(FingerprinterToolDialog& dialog, const QString& printer, const QString& user,
                     const QString& password);

// Deletes every top-level window a test left open (dialogs, role windows).
void delete_windows();

}  // namespace tooltest
