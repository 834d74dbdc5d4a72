// Logging in through the tool's own login dialog, as a user at the keyboard does.
#pragma once

#include <QString>

class FingerprinterToolDialog;
class QDialog;

namespace tooltest {

// Shows dialog, chooses queue, types user and password and presses Login:
// the role window that opened, or null (no such queue, or no window).
QDialog* log_in(FingerprinterToolDialog& dialog, const QString& queue, const QString& user, const QString& password);

}  // namespace tooltest
