// Saving a picture of a shown window.
#include "WindowPicture.h"

#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <cstdio>

bool save_window_picture(QWidget* window, const QString& path)
{
    if (!window->isVisible())
        window->show();
    if (!QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "%s: the window was not shown on the screen\n", qPrintable(path));
    // Pictures and style sheets paint after the window is exposed.
    QTest::qWait(400);
    if (!window->grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);
    return true;
}
