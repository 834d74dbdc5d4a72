// The machine entry details dialog.
#include "PCInfoDialog.h"

#include "Artwork.h"
#include "HoverCursor.h"
#include "TransparentButton.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

PCInfoDialog::PCInfoDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("PCInfoDialog");
    setWindowTitle(tr(" 详细信息"));
    // The fixed size matches the background picture, and the labels and buttons are placed over it
    // by absolute geometry.
    setFixedSize(420, 300);
    auto* picture = new QLabel(this);
    picture->setPixmap(artwork(":/image/Info.png"));
    picture->setGeometry(0, 0, 420, 300);
    // Each value label starts at x 140 and is 260 pixels wide; plain text keeps IDs from being
    // read as rich text, and mouse selection lets them be copied.
    auto label = [this](const char* name, int y) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setGeometry(140, y, 260, 24);
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    m_pcId = label("PCIDLab", 80);
    m_cpuId = label("CPUIDLab", 120);
    m_date = label("DateTimeLab", 160);
    m_hdId = label("HDIDLab", 190);
    // The HD ID row is created but kept hidden.
    m_hdId->hide();
    QPushButton* ok = transparent_button(this, "OKBtn", QRect(70, 222, 120, 40));
    QPushButton* exit = transparent_button(this, "ExitBtn", QRect(230, 222, 120, 40));
    // Both buttons end the dialog with result 0, so a caller cannot tell them apart; autoDefault
    // is off so neither becomes the default button that Enter presses.
    for (QPushButton* b : {ok, exit}) {
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this] { done(0); });
    }
    HoverCursor::install(this, {ok, exit});
}

namespace {

// A 64-character ID is wider than the label: it ends in "…" and the whole
// text is the tool tip.
void set_fitted(QLabel* label, const QString& text)
{
    // Elides in the middle so both ends of a long ID stay visible; the width comes from the
    // geometry set in the constructor.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, label->width()));
    label->setToolTip(text);
}

}  // namespace

// The HD ID argument is unnamed and ignored.
void PCInfoDialog::ShowInfo(const wchar_t* pcId, const wchar_t* cpuId, const wchar_t*, const wchar_t* date)
{
    set_fitted(m_pcId, QString::fromWCharArray(pcId));
    set_fitted(m_cpuId, QString::fromWCharArray(cpuId));
    m_hdId->clear();
    m_date->setText(QString::fromWCharArray(date));
}

// Accepts every close request, so the title bar's close button still closes the dialog even though
// reject does nothing.
void PCInfoDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
}
