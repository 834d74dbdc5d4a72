// KRVTool: the security management tool's start: environment, single instance, translations, login dialog.
#include "FingerprinterToolDialog.h"
#include "LoginWindow.h"
#include "SingleInstance.h"
#include "ToolTranslations.h"

#include "common/Variant.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Both variables are set before QApplication is built, so Qt sees them when it starts; the
    // last argument 1 replaces any value already in the environment.
    setenv("LIBOVERLAY_SCROLLBAR", "", 1);
    setenv("QT_X11_NO_MITSHM", "1", 1);
    zeltrak::set_variant(zeltrak::Variant::Tool);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(KRVTOOL_APP_ID);

    SingleInstance instance;
    // A second copy of the tool exits here with status 0 and shows no window.
    if (!instance.acquire())
        return 0;
    install_translations(app);
    make_login_window()->show();
    return app.exec();
}
