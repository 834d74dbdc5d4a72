// krvtool_demo_login QUEUE USER PASSWORD OUT_DIR [add-admin|add-auditor NAME NEW_PASSWORD]: one login through the tool's own login dialog, with pictures.
//
// For the demo and for people without a hand on the keyboard: it opens the
// login dialog as KRVTool does, chooses QUEUE, types USER and PASSWORD and
// presses Login, so the login goes to the printer through the same code as
// the tool's. It saves OUT_DIR/login.png (the dialog filled in) and, when the
// role's window opens, OUT_DIR/<role>.png, and prints each path. With
// add-admin or add-auditor it first adds that account through the account
// panel's form, so the picture shows the panel holding it; an auditor's
// picture shows the audit log panel with the printer's print log. A message
// box the dialog would show is printed to stderr instead; then the exit
// status is 1. Language and scale come from the environment, as for the tool.
#include "FingerprinterToolDialog.h"
#include "LoginGlobals.h"
#include "LoginWindow.h"
#include "Prompter.h"
#include "SelectionFunctionDialog.h"
#include "ToolTranslations.h"
#include "Worker.h"
#include "screenshots/AccountForm.h"
#include "screenshots/PrintingPrompter.h"
#include "screenshots/WindowPicture.h"

#include "common/Variant.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cstdio>

namespace {

const char* role_file(int role)
{
    switch (role) {
    case 0:
        return "super-administrator.png";
    case 1:
        return "security-administrator.png";
    default:
        return "auditor.png";
    }
}

}  // namespace

int main(int argc, char** argv)
{
    zeltrak::set_variant(zeltrak::Variant::Tool);
    QApplication app(argc, argv);
    const QString action = argc == 8 ? QString::fromLocal8Bit(argv[5]) : QString();
    if ((argc != 5 && argc != 8) || (argc == 8 && action != "add-admin" && action != "add-auditor")) {
        std::fprintf(stderr,
                     "usage: krvtool_demo_login QUEUE USER PASSWORD OUT_DIR [add-admin|add-auditor NAME NEW_PASSWORD]\n");
        return 2;
    }
    const QString queue = QString::fromLocal8Bit(argv[1]);
    const QString user = QString::fromLocal8Bit(argv[2]);
    const QString password = QString::fromLocal8Bit(argv[3]);
    const QDir out(QString::fromLocal8Bit(argv[4]));
    if (!out.mkpath(".")) {
        std::fprintf(stderr, "krvtool_demo_login: cannot make %s\n", argv[4]);
        return 1;
    }
    PrintingPrompter boxes("krvtool_demo_login");
    set_prompter(&boxes);
    install_translations(app);

    QPointer<FingerprinterToolDialog> login = make_login_window();
    auto* printers = login->findChild<QComboBox*>("SelectDeviceName");
    printers->setCurrentIndex(printers->findText(queue));
    if (printers->currentText() != queue) {
        QStringList names;
        for (int i = 0; i < printers->count(); ++i)
            names << printers->itemText(i);
        std::fprintf(stderr, "krvtool_demo_login: the login dialog lists no printer %s (it lists: %s)\n",
                     qPrintable(queue), qPrintable(names.join(", ")));
        return 1;
    }
    login->show();
    if (!QTest::qWaitForWindowExposed(login))
        std::fprintf(stderr, "krvtool_demo_login: the login dialog was not shown in time\n");
    QTest::keyClicks(login->findChild<QLineEdit*>("LoginUserName"), user);
    QTest::keyClicks(login->findChild<QLineEdit*>("LoginPassword"), password);
    bool ok = save_window_picture(login, out.filePath("login.png"));

    QPointer<QDialog> window;
    QObject::connect(login, &FingerprinterToolDialog::roleWindowOpened, [&window](QDialog* w) { window = w; });
    QTest::mouseClick(login->findChild<QPushButton*>("Login"), Qt::LeftButton);
    if (!window) {
        std::fprintf(stderr, "krvtool_demo_login: %s did not log in to %s\n", qPrintable(user), qPrintable(queue));
        ok = false;
    } else {
        if (!action.isEmpty()) {
            // A security administrator's window opens on another panel.
            if (auto* selection = qobject_cast<SelectionFunctionDialog*>(window.data()))
                selection->receiveAdminCommand();
            QWidget* panel = window->findChild<QWidget*>("AdminAuthorizesUI");
            if (panel) {
                add_through_account_form(panel, action == "add-admin", QString::fromLocal8Bit(argv[6]),
                                         QString::fromLocal8Bit(argv[7]));
                // A security administrator sees both lists; the super administrator the first only.
                show_account_list(panel, true);
                if (action == "add-auditor")
                    show_account_list(panel, false);
            } else {
                std::fprintf(stderr, "krvtool_demo_login: %s has no account panel\n", qPrintable(user));
                ok = false;
            }
        }
        if (auto* logs = window->findChild<QPushButton*>("AuditorDailyMgnSel"))
            logs->click();
        ok = save_window_picture(window, out.filePath(role_file(gPermission))) && ok;
        delete window;
    }
    delete login;
    delete pWork;
    pWork = nullptr;
    set_prompter(nullptr);
    return ok && boxes.boxes == 0 ? 0 : 1;
}
