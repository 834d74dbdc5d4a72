// krvtool_account_pictures OUT_DIR: pictures of the account panel holding accounts of the simulated printer, reached over the emulated USB bus.
//
// Logs the factory super administrator in, adds a security administrator,
// logs that one in and adds a few accounts through the panel's own forms,
// then saves OUT_DIR/accounts.png (both lists), OUT_DIR/accounts-add.png
// (the add forms) and OUT_DIR/delete-auditor.png (the confirmation).
// Language and scale come from the environment, as for the tool; boxes the
// panel would show go to stderr and make the exit status 1.
#include "AdminAuthorizesUI.h"
#include "AdminAutitorDeleteUserDialog.h"
#include "Prompter.h"
#include "SelectionFunctionDialog.h"
#include "ToolTranslations.h"
#include "DialogLogin.h"
#include "FingerprinterToolDialog.h"
#include "ToolUsbStage.h"
#include "screenshots/AccountForm.h"
#include "screenshots/PrintingPrompter.h"
#include "screenshots/WindowPicture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

void add(QWidget* panel, bool admins, const QString& name)
{
    add_through_account_form(panel, admins, name, "secret1");
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: krvtool_account_pictures OUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(".");
    if (!tooltest::usb_test_ready())
        return 1;
    install_translations(app);
    PrintingPrompter boxes("krvtool_account_pictures");
    set_prompter(&boxes);
    tooltest::ToolUsbStage stage;
    QTemporaryDir home;
    if (!stage.ok() || !home.isValid()) {
        std::fprintf(stderr, "krvtool_account_pictures: %s\n", stage.error().c_str());
        return 1;
    }
    // The tool's settings folder goes to a scratch home.
    qputenv("HOME", QFile::encodeName(home.path()));
    auto login = [&stage](const char* user, const char* password) {
        auto* dialog = new FingerprinterToolDialog;
        dialog->show();
        return tooltest::click_login(*dialog, stage.queue(), user, password);
    };

    QDialog* window = login("Admin", "72950318640257k!");
    if (!window)
        return 1;
    add(window->findChild<QWidget*>("AdminAuthorizesUI"), true, "sec.wang");
    delete window;
    window = login("sec.wang", "secret1");
    if (!window)
        return 1;
    static_cast<SelectionFunctionDialog*>(window)->receiveAdminCommand();
    auto* panel = window->findChild<AdminAuthorizesUI*>("AdminAuthorizesUI");
    add(panel, true, "sec.li");
    for (const char* name : {"audit.zhao", "审计员陈", "audit.sun", "auditor-2027"})
        add(panel, false, QString::fromUtf8(name));
    show_account_list(panel, true);
    show_account_list(panel, false);
    panel->ManagerItemPressed(1, 0);
    bool ok = save_window_picture(window, out.filePath("accounts.png"));

    type_account_form(panel, true, "sec.zhou", "secret");
    type_account_form(panel, false, "audit.wu", "secret1");
    ok = save_window_picture(window, out.filePath("accounts-add.png")) && ok;

    auto* confirm = new AdminAutitorDeleteUserDialog;
    confirm->GetAdminAuditorUserMode(2);
    ok = save_window_picture(confirm, out.filePath("delete-auditor.png")) && ok;
    tooltest::delete_windows();
    return ok && boxes.boxes == 0 ? 0 : 1;
}
