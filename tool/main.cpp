// KRVTool: the security management tool's start: environment, single instance, translations, login dialog.
#include "FingerprinterToolDialog.h"
#include "SingleInstance.h"
#include "ToolTranslations.h"
#include "WindowPlacement.h"

#include "common/Variant.h"

#include <QApplication>
#include <QIcon>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("LIBOVERLAY_SCROLLBAR", "", 1);
    setenv("QT_X11_NO_MITSHM", "1", 1);
    zeltrak::set_variant(zeltrak::Variant::Tool);
    QApplication app(argc, argv);

    SingleInstance instance;
    if (!instance.acquire())
        return 0;
    install_translations(app);

    auto* login = new FingerprinterToolDialog;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->setWindowIcon(QIcon(":/image/app.png"));
    login->setStyleSheet("FingerprinterToolDialog{background-image: url(:/image/login.png)}");
    centre_on_desktop(login);
    login->show();
    return app.exec();
}
