// A tool test's session on the emulated USB bus: the stage, a scratch home and working folder, logins through the tool's own login dialog.
#pragma once

#include "FingerprinterToolDialog.h"
#include "ToolUsbStage.h"

#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

class QDialog;

namespace tooltest {

class UsbToolSession {
public:
    // Builds the stage and points HOME and the working directory at a
    // scratch folder; false when the stage does not stand (error() says why).
    bool start();
    const std::string& error() const { return m_error; }
    ToolUsbStage& stage() { return *m_stage; }
    QString queue() const { return m_stage->queue(); }
    // Chooses the stage's queue in the login dialog (made when there is
    // none), types the credentials and presses Login: the role window that
    // opened, or null.
    QDialog* login(const QString& user, const QString& password);
    FingerprinterToolDialog* dialog() const { return m_dialog; }
    void setDialog(FingerprinterToolDialog* dialog) { m_dialog = dialog; }
    // Deletes every window.
    void closeWindows();

private:
    std::unique_ptr<ToolUsbStage> m_stage;
    QTemporaryDir m_home;
    QPointer<FingerprinterToolDialog> m_dialog;
    std::string m_error;
};

// The main of a tool test on the emulated USB bus: 1 when the emulation is
// not loaded or no scheduler answers.
bool usb_tool_test_ready();

}  // namespace tooltest

#define ZELTRAK_USB_TOOL_TEST_MAIN(TestClass)                                                                   \
    int main(int argc, char** argv)                                                                             \
    {                                                                                                           \
        QApplication app(argc, argv);                                                                           \
        if (!tooltest::usb_tool_test_ready())                                                                   \
            return 1;                                                                                           \
        TestClass test;                                                                                         \
        return QTest::qExec(&test, argc, argv);                                                                 \
    }
