// The tool's buttons drawn by the artwork under them.
#include "TransparentButton.h"

#include <QPushButton>

QPushButton* transparent_button(QWidget* parent, const char* name, const QRect& place)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(place);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet("QPushButton{border: none; background-color: transparent; }");
    return button;
}
