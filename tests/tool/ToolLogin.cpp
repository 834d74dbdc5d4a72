// The login dialog driven by a test.
#include "ToolLogin.h"

#include "FingerprinterToolDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace tooltest {

QDialog* log_in(FingerprinterToolDialog& dialog, const QString& queue, const QString& user, const QString& password)
{
    // The dialog is shown before it is driven, so the clicks go to a visible window.
    dialog.show();
    auto* printers = dialog.findChild<QComboBox*>("SelectDeviceName");
    // An unknown queue gives index -1 and clears the selection; the comparison then returns null
    // before anything is typed.
    printers->setCurrentIndex(printers->findText(queue));
    if (printers->currentText() != queue)
        return nullptr;
    dialog.findChild<QLineEdit*>("LoginUserName")->setText(user);
    dialog.findChild<QLineEdit*>("LoginPassword")->setText(password);
    // The spy is attached before the click, so a signal sent while the click is handled is caught;
    // the first argument of the first emission is the role window.
    QSignalSpy opened(&dialog, &FingerprinterToolDialog::roleWindowOpened);
    QTest::mouseClick(dialog.findChild<QPushButton*>("Login"), Qt::LeftButton);
    return opened.isEmpty() ? nullptr : opened.at(0).at(0).value<QDialog*>();
}

}  // namespace tooltest
