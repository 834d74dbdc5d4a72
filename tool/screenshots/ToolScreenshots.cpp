// krvtool_screenshots OUT_DIR: pictures of the login dialog and the three role windows as the tool shows them.
//
// The role windows are built as after a login of each role (no printer is
// asked); the language and the scale come from the environment (LANG,
// QT_SCALE_FACTOR), as for the tool.
#include "AuditorSelectionFunctionDialog.h"
#include "FingerprinterToolDialog.h"
#include "LoginGlobals.h"
#include "LoginWindow.h"
#include "SelectionFunctionDialog.h"
#include "ToolTranslations.h"
#include "WindowPicture.h"

#include "common/Variant.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    zeltrak::set_variant(zeltrak::Variant::Tool);
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: krvtool_screenshots OUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(".");
    // The windows' index files go to a scratch settings folder.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    install_translations(app);

    bool ok = true;
    FingerprinterToolDialog* login = make_login_window();
    login->findChild<QLineEdit*>("LoginUserName")->setText("Admin");
    login->findChild<QLineEdit*>("LoginPassword")->setText("password");
    ok = save_window_picture(login, out.filePath("login.png")) && ok;
    delete login;

    const struct {
        int role;
        const char* file;
    } roles[] = {{0, "super-administrator.png"}, {1, "security-administrator.png"}, {2, "auditor.png"}};
    for (const auto& r : roles) {
        gPermission = r.role;
        if (r.role == 2) {
            AuditorSelectionFunctionDialog window;
            window.AuditorDisplaySelectionFunction();
            ok = save_window_picture(&window, out.filePath(r.file)) && ok;
        } else {
            SelectionFunctionDialog window;
            window.DisplaySelectionFunction();
            if (r.role == 1)
                window.receivePasswordCommand();
            ok = save_window_picture(&window, out.filePath(r.file)) && ok;
        }
    }
    return ok ? 0 : 1;
}
