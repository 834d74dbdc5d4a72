// The whitelist panels' shared table and actions.
#include "WhitelistPanel.h"

#include "Artwork.h"
#include "HoverCursor.h"
#include "LoginGlobals.h"
#include "Prompter.h"
#include "TransparentButton.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Text colour for ticked rows; unticked rows are black.
const QColor kTicked(255, 145, 91);

QPushButton* flat_button(QWidget* parent, const char* name, const QRect& place)
{
    QPushButton* b = transparent_button(parent, name, place);
    // With auto-default off, the button never becomes a default button that Return would press.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

WhitelistPanel::WhitelistPanel(QWidget* parent, const Names& names, const WhitelistPolicy& policy,
                               QList<FileRecord_Tag>& list)
    : PanelFrame(parent, names.panel, names.background),
      m_model(policy, list, pWork, gPrinterName),
      m_context(policy.context)
{
    // The state is read before the table exists. It restores select-all and the selected row once
    // the table is built.
    m_state = m_model.readState();
    // The local file starts as the copy of what the login downloaded.
    m_model.save();

    m_selectAll = flat_button(this, names.selectAll, QRect(48, 128, 20, 20));
    auto* remove = flat_button(this, names.deleteButton, QRect(112, 122, 73, 33));
    auto* sortName = flat_button(this, names.sortName, QRect(192, 122, 121, 33));
    auto* sortDate = flat_button(this, names.sortDate, QRect(320, 122, 121, 33));
    auto* refresh = flat_button(this, names.refresh, QRect(0, 0, 1, 1));
    refresh->hide();  // the lists change only through this panel; nothing to refresh
    auto* add = flat_button(this, names.addButton, QRect(470, 330, 282, 40));
    auto* exportButton = flat_button(this, names.exportButton, QRect(470, 486, 137, 37));
    auto* importButton = flat_button(this, names.importButton, QRect(616, 486, 137, 37));
    HoverCursor::install(this, {m_selectAll, remove, sortName, sortDate, add, exportButton, importButton});

    m_search = new QLineEdit(this);
    m_search->setObjectName("SearchUserNameOrDate");
    m_search->setGeometry(48, 164, 392, 30);
    m_search->setPlaceholderText(text(names.searchHint));

    m_name = new QLineEdit(this);
    m_name->setObjectName(names.nameInput);
    m_name->setGeometry(470, 204, 282, 32);

    m_table = new QTableWidget(this);
    m_table->setObjectName(names.table);
    m_table->setGeometry(48, 202, 392, 376);
    m_table->setColumnCount(3);
    m_table->setHorizontalHeaderLabels({QString(), text(names.nameHeader), QCoreApplication::translate("WhitelistPanel", "日期时间")});
    m_table->setColumnWidth(0, 25);
    m_table->setColumnWidth(1, 170);
    m_table->setColumnWidth(2, 170);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(names.rowHeight);
    m_table->setShowGrid(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setStyleSheet("selection-background-color:rgb(50,50,50)");
    m_table->move(48, 202);
    // The search box sits above the table.
    m_search->raise();

    connect(m_table, &QTableWidget::cellChanged, this, &WhitelistPanel::cellChanged);
    connect(m_selectAll, &QPushButton::clicked, this, &WhitelistPanel::selectAll);
    connect(remove, &QPushButton::clicked, this, &WhitelistPanel::deleteTicked);
    connect(sortName, &QPushButton::clicked, this, &WhitelistPanel::sortByName);
    connect(sortDate, &QPushButton::clicked, this, &WhitelistPanel::sortByDate);
    connect(m_search, &QLineEdit::returnPressed, this, &WhitelistPanel::searchName);
    connect(exportButton, &QPushButton::clicked, this, &WhitelistPanel::exportList);
    connect(importButton, &QPushButton::clicked, this, &WhitelistPanel::importList);

    // A saved row beyond the current list selects nothing.
    rebuild(m_state.row < m_model.size() ? m_state.row : -1);
    showSelectAll();
}

QString WhitelistPanel::text(const char* source) const
{
    return QCoreApplication::translate(m_context, source);
}

void WhitelistPanel::tell(const WhitelistMessage& message)
{
    if (!message.isEmpty())
        prompter().warning(this, message.title, message.text);
}

void WhitelistPanel::saveState()
{
    // With no current row, 0 is stored, matching readState's floor.
    m_state.row = m_table->currentRow() < 0 ? 0 : m_table->currentRow();
    m_model.saveState(m_state);
}

void WhitelistPanel::showSelectAll()
{
    const QPixmap picture = artwork(m_state.selectAll ? ":/image/checkBoxPressed.png" : ":/image/checkBox.png");
    m_selectAll->setIcon(QIcon(picture));
    m_selectAll->setIconSize(QSize(20, 20));
}

void WhitelistPanel::paintRow(int row)
{
    // Only the name and date columns change colour. Column 0 shows the tick itself.
    const QColor colour = m_model.ticked(row) ? kTicked : QColor(Qt::black);
    for (int column = 1; column < 3; ++column)
        if (QTableWidgetItem* item = m_table->item(row, column))
            item->setForeground(colour);
}

void WhitelistPanel::rebuild(int row)
{
    // setItem and setCheckState emit cellChanged. While this flag is set, cellChanged ignores
    // them, so filling the table cannot rewrite ticks in the model.
    m_filling = true;
    m_table->clearContents();
    // clearContents keeps the row count, so it is then reset to the model's size.
    m_table->setRowCount(m_model.size());
    for (int i = 0; i < m_model.size(); ++i) {
        auto* tick = new QTableWidgetItem;
        // The tick cell is user-checkable. Toggling it comes back through cellChanged.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(m_model.ticked(i) ? Qt::Checked : Qt::Unchecked);
        m_table->setItem(i, 0, tick);
        for (int column = 1; column < 3; ++column) {
            auto* cell = new QTableWidgetItem(column == 1 ? m_model.key(i) : m_model.date(i));
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_table->setItem(i, column, cell);
        }
        paintRow(i);
    }
    m_filling = false;
    // An out-of-range row, including -1, clears the selection instead.
    if (row >= 0 && row < m_model.size())
        m_table->selectRow(row);
    else
        m_table->clearSelection();
}

void WhitelistPanel::cellChanged(int row, int column)
{
    // Only user changes to the tick column reach the model.
    if (m_filling || column != 0 || row < 0 || row >= m_model.size())
        return;
    m_model.setTicked(row, m_table->item(row, 0)->checkState() == Qt::Checked);
    paintRow(row);
}

void WhitelistPanel::selectAll()
{
    // With an empty list the button does nothing and the flag does not flip.
    if (m_model.size() == 0)
        return;
    m_state.selectAll = m_state.selectAll ? 0 : 1;
    // Every row takes the new flag value, overriding ticks set one by one.
    m_model.setAllTicked(m_state.selectAll);
    saveState();
    const int row = m_table->currentRow();
    rebuild(row);
    showSelectAll();
}

void WhitelistPanel::addEntry(const QString& cpuId)
{
    const int before = m_model.size();
    const WhitelistMessage outcome = m_model.add(m_name->text(), cpuId, QDateTime::currentDateTime());
    if (!outcome.isEmpty()) {
        tell(outcome);
        return;
    }
    // The model returns no message when it ignores an empty user name. The unchanged size shows
    // that nothing was added.
    if (m_model.size() == before)
        return;
    // The new entry is always last, so it is selected and scrolled into view.
    rebuild(m_model.size() - 1);
    m_table->scrollToBottom();
    saveState();
}

void WhitelistPanel::deleteTicked()
{
    // With nothing ticked, no command goes out and no file is written.
    if (m_model.tickedCount() == 0)
        return;
    // The wait cursor covers every per-entry command and pause in the model.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const WhitelistMessage outcome = m_model.deleteTicked();
    // Rows have moved or gone, so the selection is dropped.
    rebuild(-1);
    QApplication::restoreOverrideCursor();
    // Once every ticked row has gone, the select-all box no longer holds and is cleared.
    if (m_model.tickedCount() == 0 && m_state.selectAll) {
        m_state.selectAll = 0;
        showSelectAll();
    }
    saveState();
    // The message is shown after the table and state are up to date, even when a refusal stopped
    // the deletion part-way.
    tell(outcome);
}

void WhitelistPanel::searchName()
{
    const int row = m_model.search(m_search->text());
    if (row < 0) {
        tell({text(m_model.policy().searchTitle), text(m_model.policy().notFoundText)});
        return;
    }
    m_table->selectRow(row);
    // Scrolls to the name cell so the found row becomes visible.
    m_table->scrollToItem(m_table->item(row, 1));
    saveState();
}

void WhitelistPanel::sortByName()
{
    m_model.sortByName();
    // The sort reorders rows, so the first row is selected instead of the old index.
    rebuild(0);
    saveState();
}

void WhitelistPanel::sortByDate()
{
    m_model.sortByDate();
    rebuild(0);
    saveState();
}

void WhitelistPanel::exportList()
{
    const QString filter = QStringLiteral("CSV File(*.csv)");
    QString path = prompter().saveFileName(this, QCoreApplication::translate("WhitelistPanel", "保存文件"),
                                           QString(), filter);
    if (path.isEmpty())
        return;
    // The test is case-sensitive, so "list.CSV" becomes "list.CSV.csv".
    if (!path.endsWith(".csv"))
        path += ".csv";
    tell(m_model.exportCsv(path));
}

void WhitelistPanel::importList()
{
    const QString path = prompter().openFileName(this, QCoreApplication::translate("WhitelistPanel", "打开文件"),
                                                 QString(), QStringLiteral("CSV File(*.csv)"));
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // No counts are requested. The report text alone tells the user what came in.
    const WhitelistMessage outcome = m_model.importCsv(path);
    // Imported rows are appended and the table is rebuilt with no selection.
    rebuild(-1);
    QApplication::restoreOverrideCursor();
    tell(outcome);
}
