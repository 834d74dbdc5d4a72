// The hover cursor of the tool's image buttons.
#include "HoverCursor.h"

#include <QEvent>
#include <QWidget>

void HoverCursor::install(QObject* parent, std::initializer_list<QWidget*> widgets)
{
    // One filter serves all the listed widgets. It is parented to parent, so it is deleted
    // together with it.
    auto* filter = new HoverCursor(parent);
    for (QWidget* w : widgets)
        w->installEventFilter(filter);
}

bool HoverCursor::eventFilter(QObject* watched, QEvent* event)
{
    // Objects that are not widgets pass through unchanged.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::HoverMove || event->type() == QEvent::MouseMove)
            widget->setCursor(Qt::PointingHandCursor);
        else if (event->type() == QEvent::Leave)
            widget->setCursor(Qt::ArrowCursor);
    }
    // The base call returns false, so every event still reaches the widget and the filter only
    // changes the cursor.
    return QObject::eventFilter(watched, event);
}
