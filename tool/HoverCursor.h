// HoverCursor: the pointing hand over a button, the arrow again when the pointer leaves.
#pragma once

#include <QObject>

class HoverCursor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Installs one filter (owned by parent) on every widget of the list.
    static void install(QObject* parent, std::initializer_list<class QWidget*> widgets);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
