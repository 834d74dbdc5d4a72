// The menu, the panel stack and the index file of a role's main window.
#include "SelectionWindow.h"

#include "Artwork.h"
#include "HoverCursor.h"
#include "LoginGlobals.h"
#include "PanelIndexFile.h"
#include "TransparentButton.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// Every menu button has the same 192 by 72 px size and sits over its entry's picture.
constexpr int kMenuWidth = 192;
constexpr int kMenuHeight = 72;

// Neither autoDefault nor default, so pressing Enter in the dialog clicks no menu button.
QPushButton* image_button(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    QPushButton* button = transparent_button(parent, name, QRect(x, y, w, h));
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

// The index file lies in the folder SaveFile names; with an empty SaveFile the path stays empty.
SelectionWindow::SelectionWindow(const char* className, const QString& indexFile, const QVector<Entry>& entries,
                                 const char* exitName, const QString& background)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint),
      m_indexPath(SaveFile.isEmpty() ? QString() : SaveFile + indexFile),
      m_entries(entries)
{
    setObjectName(className);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(1000, 618);
    setWindowTitle(tr("安全管理工具"));
    // The selector is the class name, so the background picture is set on the window and not on
    // its child widgets.
    setStyleSheet(QString("%1{background-image: url(%2)}").arg(className, background));
    // m_normal, m_pressed and m_buttons grow in step with m_entries, and paintEvent indexes them
    // all with the same index.
    for (const Entry& e : entries) {
        m_normal.append(artwork(e.normal));
        m_pressed.append(artwork(e.pressed));
        m_buttons.append(image_button(this, e.button, e.x, e.y, kMenuWidth, kMenuHeight));
    }
    m_exit = image_button(this, exitName, 20, 560, 160, 44);
    HoverCursor::install(this, {m_exit});
    for (QPushButton* b : m_buttons)
        HoverCursor::install(this, {b});
}

void SelectionWindow::setPanels(const QVector<QWidget*>& panels)
{
    m_panels = panels;
    for (QWidget* p : m_panels) {
        // The panels fill the 800 px to the right of the 200 px menu column in the 1000 by 618
        // window; each stays hidden until select shows it.
        p->move(200, 0);
        p->setFixedSize(800, 618);
        p->hide();
    }
}

void SelectionWindow::SaveSetting()
{
    write_panel_index(m_indexPath, m_index);
}

void SelectionWindow::select(int index)
{
    // No range check: an index outside the panels hides them all, draws no pressed picture, and is
    // still saved.
    m_index = index;
    for (int i = 0; i < m_panels.size(); ++i)
        m_panels[i]->setVisible(i == index);
    update();
    SaveSetting();
}

void SelectionWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
}

void SelectionWindow::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    for (int i = 0; i < m_entries.size(); ++i)
        painter.drawPixmap(m_entries[i].x + 4, m_entries[i].y, m_normal[i]);
    // The index can come from the stored file, so it is checked before indexing the pictures.
    if (m_index >= 0 && m_index < m_entries.size())
        painter.drawPixmap(m_entries[m_index].x, m_entries[m_index].y - 4, m_pressed[m_index]);
}
