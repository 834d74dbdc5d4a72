// TransparentButton: a flat, borderless button over the artwork that carries its label.
#pragma once

class QPushButton;
class QRect;
class QWidget;

// A child button of parent named name at place: flat, without border,
// background or keyboard focus, so the picture under it shows through.
QPushButton* transparent_button(QWidget* parent, const char* name, const QRect& place);
