// The on/off question of the security function switches.
#include "OpenClose.h"

#include <QHBoxLayout>
#include <QPushButton>

// The dialog's result tells which button was pressed: OpenFunc ends it with 1 and CloseFunc with
// 2.
OpenClose::OpenClose(QWidget* parent) : QDialog(parent)
{
    setObjectName("OpenClose");
    // Both buttons inherit this 8-point font, because it is set on the dialog before they are
    // made.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    auto* open = new QPushButton(tr("开启"), this);
    open->setObjectName("OKBtn");
    auto* close = new QPushButton(tr("关闭"), this);
    close->setObjectName("CloseBtn");
    // Passing this makes the layout the dialog's own, so the two buttons sit side by side inside
    // 6-pixel margins.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->addWidget(open);
    row->addWidget(close);
    connect(open, &QPushButton::clicked, this, &OpenClose::OpenFunc);
    connect(close, &QPushButton::clicked, this, &OpenClose::CloseFunc);
}
