// Driving the login dialog's widgets.
#include "DialogLogin.h"

#include "FingerprinterToolDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace tooltest {

QDialog* click_login(FingerprinterToolDialog& dialog, const QString& printer, const QString& user,
                     const QString& password)
{
    auto* printers = dialog.findChild<QComboBox*>("SelectDeviceName");
    // findText gives -1 for an unknown printer, which clears the selection; the text comparison
    // after it catches that case.
    printers->setCurrentIndex(printers->findText(printer));
    if (printers->currentText() != printer)
        return nullptr;
    dialog.findChild<QLineEdit*>("LoginUserName")->setText(user);
    dialog.findChild<QLineEdit*>("LoginPassword")->setText(password);
    // The spy is attached before the click, so a window opened while the click is being handled is
    // recorded.
    QSignalSpy opened(&dialog, &FingerprinterToolDialog::roleWindowOpened);
    QTest::mouseClick(dialog.findChild<QPushButton*>("Login"), Qt::LeftButton);
    // Only the first argument of the first emission is used, read as a QDialog pointer.
    return opened.isEmpty() ? nullptr : opened.at(0).at(0).value<QDialog*>();
}

void delete_windows()
{
    // topLevelWidgets returns its list by value, so deleting windows does not change the list
    // being walked.
    for (QWidget* w : QApplication::topLevelWidgets())
        delete w;
}

}  // namespace tooltest
