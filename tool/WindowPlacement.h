// Placing the tool's windows in the middle of the desktop.
#pragma once

class QWidget;

void centre_on_desktop(QWidget* window);
