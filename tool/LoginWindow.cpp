// Dressing the login dialog for the start of the tool.
#include "LoginWindow.h"

#include "FingerprinterToolDialog.h"
#include "WindowPlacement.h"

#include <QIcon>

FingerprinterToolDialog* make_login_window()
{
    auto* login = new FingerprinterToolDialog;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->setWindowIcon(QIcon(":/image/app.png"));
    login->setStyleSheet("FingerprinterToolDialog{background-image: url(:/image/login.png)}");
    centre_on_desktop(login);
    return login;
}
