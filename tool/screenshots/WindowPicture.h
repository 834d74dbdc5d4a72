// save_window_picture: a window as it shows on the screen, saved to a PNG file whose path is printed.
#pragma once

#include <QString>

class QWidget;

// Shows the window when it is hidden, lets it paint and saves its picture to
// path; prints path on stdout when saved, the reason on stderr when not.
bool save_window_picture(QWidget* window, const QString& path);
