// The session of a tool test on the emulated USB bus.
#include "UsbToolSession.h"

#include "UsbBench.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace tooltest {

bool UsbToolSession::start()
{
    // Each call builds a fresh stage, and replacing the old one removes its queue.
    m_stage = std::make_unique<ToolUsbStage>();
    if (!m_stage->ok()) {
        m_error = m_stage->error();
        return false;
    }
    qputenv("HOME", QFile::encodeName(m_home.path()));
    if (!QDir::setCurrent(m_home.path())) {
        m_error = "cannot work in " + m_home.path().toStdString();
        return false;
    }
    return true;
}

QDialog* UsbToolSession::login(const QString& user, const QString& password)
{
    // The dialog is kept between logins; once closeWindows deletes it, the QPointer reads null and
    // a new one is made.
    if (!m_dialog)
        m_dialog = new FingerprinterToolDialog;
    m_dialog->show();
    auto* printers = m_dialog->findChild<QComboBox*>("SelectDeviceName");
    // findText gives -1 for a queue that is not listed, which leaves no current item, so the text
    // check below returns null.
    printers->setCurrentIndex(printers->findText(queue()));
    if (printers->currentText() != queue())
        return nullptr;
    m_dialog->findChild<QLineEdit*>("LoginUserName")->setText(user);
    m_dialog->findChild<QLineEdit*>("LoginPassword")->setText(password);
    // The spy is attached before the click, so it catches the signal emitted while the click is
    // handled; the signal's first argument is the window.
    QSignalSpy opened(m_dialog.data(), &FingerprinterToolDialog::roleWindowOpened);
    QTest::mouseClick(m_dialog->findChild<QPushButton*>("Login"), Qt::LeftButton);
    return opened.isEmpty() ? nullptr : opened.at(0).at(0).value<QDialog*>();
}

void UsbToolSession::closeWindows()
{
    // The login dialog is a top-level widget too, so its deletion also clears m_dialog.
    for (QWidget* w : QApplication::topLevelWidgets())
        delete w;
}

bool usb_tool_test_ready()
{
    if (!testsupport::usb_emulation_loaded()) {
        std::fprintf(stderr, "the USB emulation is not loaded: run with LD_LIBRARY_PATH naming its folder\n");
        return false;
    }
    if (!use_usb_test_scheduler()) {
        std::fprintf(stderr, "no CUPS scheduler answers\n");
        return false;
    }
    return true;
}

}  // namespace tooltest
