// The account panel: two lists with their add forms, password changes, deletions and sorting.
#include "AdminAuthorizesUI.h"

#include "AdminAutitorDeleteUserDialog.h"
#include "Artwork.h"
#include "ChangePasswordDialog.h"
#include "HoverCursor.h"
#include "LoginGlobals.h"
#include "Prompter.h"
#include "TransparentButton.h"

#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using Model = AdminAuthorizesModel;

// The object names and pictures of the two groups.
struct Names {
    // Fields from table through refresh are object names given to the group's widgets; selList
    // through matchNg are resource paths passed to artwork().
    const char* table;
    const char* listSwitch;
    const char* addSwitch;
    const char* name;
    const char* password;
    const char* confirm;
    const char* add;
    const char* clearName;
    const char* sortName;
    const char* sortDate;
    const char* remain;
    const char* match;
    const char* refresh;
    // showView gives the list switch selList while the list is shown and restoreList while the
    // form is; the add switch gets restoreMember or selMember the other way round.
    const char* selList;
    const char* restoreList;
    const char* selMember;
    const char* restoreMember;
    const char* head;
    const char* form;
    const char* matchOk;
    const char* matchNg;
};

// Indexed by kind, as m_groups is, so the administrator row must sit at the index of Model::Admins
// and the auditor row at Model::Auditors.
const Names kNames[2] = {
    {"ManagerTableWidget", "SecurityAdminList", "AddSecurityAdmin", "AdminName", "AdminInputPassword",
     "AdminConfirmPassword", "AddAdminFunction", "DelAdminName", "SortSecurityName", "SortSecurityDateTime",
     "AdminRemainNumber", "AdminPWOK", "AdminRefresh", ":/image/SelAdminList.png", ":/image/RestoreAdminList.png",
     ":/image/SelAdminMember.png", ":/image/RestoreAdminMember.png", ":/image/AddAdminHeadUI.png",
     ":/image/AddAdminUI.png", ":/image/AdminPWOK.png", ":/image/AdminPWNG.png"},
    {"AuditorTableWidget", "AuditorUserList", "AddAuditorUser", "AuditorName", "AuditorInputPassword",
     "AuditorConfirmPassword", "AddAuditorFunction", "DelAuditorName", "SortAuditorName", "SortAuditorDateTime",
     "AuditorRemainNumber", "AuditorPWOK", "AuditorRefresh", ":/image/SelAuditorList.png",
     ":/image/RestoreAuditorList.png", ":/image/SelAuditorMember.png", ":/image/RestoreAuditorMember.png",
     ":/image/AddAuthorisesHeadUI.png", ":/image/AddAuthorisesUI.png", ":/image/AuditorPWOK.png",
     ":/image/AuditorPWNG.png"},
};

// Both groups share this width; the constructor places them at x 36 and 404, an 8-pixel gap after
// the first (36 + 360 = 396).
constexpr int kGroupWidth = 360;
constexpr int kTabY = 120;
// The list view and the add form both start at this y and cover the same area, and showView keeps
// only one of them visible.
constexpr int kBodyY = 164;

// The line edit belongs to parent; a password field masks what is typed.
QLineEdit* field(QWidget* parent, const char* name, const QRect& where, bool password)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(where);
    if (password)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

// The label has no parent until setCellWidget hands it to the table. The text is HTML-escaped
// before it goes into the rich-text span, so a name holding '<' or '&' shows as typed. White is
// for the selected row, which sits on the dark selection background set in buildGroup.
QLabel* text_cell(const QString& text, bool selected)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::RichText);
    // The pictures' typeface in every language: a date fills its column.
    label->setText(QString("<span style=\"font-family:'WenQuanYi Micro Hei','Noto Sans CJK SC',sans-serif; "
                           "font-size:16px; color:%1\">%2</span>")
                       .arg(selected ? "#ffffff" : "#000000", text.toHtmlEscaped()));
    label->setContentsMargins(8, 0, 0, 0);
    return label;
}

// A centred picture, used for the change-password and delete columns.
QLabel* icon_cell(const char* picture)
{
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(artwork(picture));
    return label;
}

}  // namespace

AdminAuthorizesUI::AdminAuthorizesUI(QWidget* parent) : PanelFrame(parent, "AdminAuthorizesUI", ":/image/AdminUI.png")
{
    // Loaded first because buildGroup calls updateRemain, and updateRemain reads the model's
    // remaining count.
    m_model.load();
    // Auditor group at 404 = 36 + 360 + 8.
    buildGroup(Model::Admins, 36);
    buildGroup(Model::Auditors, 404);
    Group& a = m_groups[Model::Admins];
    Group& u = m_groups[Model::Auditors];
    // A press marks the row; a double click then acts on the cell's column through
    // rowDoubleClicked.
    connect(a.table, &QTableWidget::cellPressed, this, &AdminAuthorizesUI::ManagerItemPressed);
    connect(u.table, &QTableWidget::cellPressed, this, &AdminAuthorizesUI::AuditorItemPressed);
    connect(a.table, &QTableWidget::cellDoubleClicked, this, &AdminAuthorizesUI::ManagerItemDoublePressed);
    connect(u.table, &QTableWidget::cellDoubleClicked, this, &AdminAuthorizesUI::AuditorItemDoublePressed);
    connect(a.add, &QPushButton::clicked, this, &AdminAuthorizesUI::AddAdminFunction);
    connect(u.add, &QPushButton::clicked, this, &AdminAuthorizesUI::AddAuditorFunction);
    connect(a.sortName, &QPushButton::clicked, this, &AdminAuthorizesUI::SortSecurityName);
    connect(a.sortDate, &QPushButton::clicked, this, &AdminAuthorizesUI::SortSecurityDateTime);
    connect(u.sortName, &QPushButton::clicked, this, &AdminAuthorizesUI::SortAuditorName);
    connect(u.sortDate, &QPushButton::clicked, this, &AdminAuthorizesUI::SortAuditorDateTime);
    // fillTable restores the model's selected row, and showView applies the view the model holds
    // for each kind.
    for (int kind : {Model::Admins, Model::Auditors}) {
        fillTable(kind);
        showView(kind);
    }
}

// Every widget is a direct child of the panel and is placed relative to x, with the list and the
// form overlapping below the two switch labels.
void AdminAuthorizesUI::buildGroup(int kind, int x)
{
    const Names& n = kNames[kind];
    Group& g = m_groups[kind];
    g.listSwitch = new QLabel(this);
    g.listSwitch->setObjectName(n.listSwitch);
    // The two switches are 176 wide with 8 between them: 176 + 8 + 176 = 360, the group width.
    g.listSwitch->setGeometry(x, kTabY, 176, 36);
    g.addSwitch = new QLabel(this);
    g.addSwitch->setObjectName(n.addSwitch);
    g.addSwitch->setGeometry(x + 184, kTabY, 176, 36);
    for (QLabel* l : {g.listSwitch, g.addSwitch}) {
        l->setCursor(Qt::PointingHandCursor);
        // A label has no click signal, so eventFilter turns a mouse release on either switch into
        // switchView.
        l->installEventFilter(this);
    }

    // The list view: the column heads (the name and date heads sort), the table.
    g.head = new QLabel(this);
    g.head->setGeometry(x, kBodyY, kGroupWidth, 36);
    g.head->setPixmap(artwork(n.head));
    // The transparent sort buttons lie over the head picture, name over the first 140 pixels and
    // date over the next 160, the widths of the table's first two columns.
    g.sortName = transparent_button(this, n.sortName, QRect(x, kBodyY, 140, 36));
    g.sortDate = transparent_button(this, n.sortDate, QRect(x + 140, kBodyY, 160, 36));
    // Four columns: name, date, change-password icon, delete icon. Rows are drawn with cell
    // widgets, not items.
    g.table = new QTableWidget(0, 4, this);
    g.table->setObjectName(n.table);
    g.table->setGeometry(x, kBodyY + 36, kGroupWidth, 376);
    g.table->horizontalHeader()->hide();
    g.table->verticalHeader()->hide();
    g.table->verticalHeader()->setDefaultSectionSize(40);
    // 140 + 160 + 30 + 30 = 360, the group width.
    const int widths[4] = {140, 160, 30, 30};
    for (int c = 0; c < 4; ++c)
        g.table->setColumnWidth(c, widths[c]);
    g.table->setShowGrid(false);
    g.table->setSelectionBehavior(QAbstractItemView::SelectRows);
    g.table->setSelectionMode(QAbstractItemView::SingleSelection);
    // With no editing, a double click only reaches rowDoubleClicked.
    g.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g.table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g.table->setFrameShape(QFrame::NoFrame);
    // Dark selection colour; text_cell draws a selected row's text in white against it.
    g.table->setStyleSheet("selection-background-color:rgb(20,20,20)");

    // The add form.
    g.form = new QLabel(this);
    // 412 = 36 for the head + 376 for the table, so the form covers exactly the list's area.
    g.form->setGeometry(x, kBodyY, kGroupWidth, 412);
    g.form->setPixmap(artwork(n.form));
    g.name = field(this, n.name, QRect(x + 110, kBodyY + 40, 200, 34), false);
    g.clearName = transparent_button(this, n.clearName, QRect(x + 312, kBodyY + 40, 34, 34));
    g.clearName->setText(QString::fromUtf8("\u00d7"));
    g.password = field(this, n.password, QRect(x + 110, kBodyY + 100, 200, 34), true);
    g.confirm = field(this, n.confirm, QRect(x + 110, kBodyY + 160, 200, 34), true);
    g.match = new QLabel(this);
    g.match->setObjectName(n.match);
    g.match->setGeometry(x + 318, kBodyY + 169, 16, 16);
    g.remain = new QLabel(this);
    g.remain->setObjectName(n.remain);
    g.remain->setGeometry(x + 200, kBodyY + 226, 60, 30);
    g.remain->setStyleSheet("QLabel{font-size:18px; font-weight:bold; color:#2f7de1;}");
    g.add = transparent_button(this, n.add, QRect(x + 30, kBodyY + 300, 300, 48));
    g.refresh = transparent_button(this, n.refresh, QRect(x + 330, kBodyY + 226, 24, 24));
    // Neither widget list in showView includes refresh, so it stays hidden.
    g.refresh->hide();
    HoverCursor::install(this, {g.sortName, g.sortDate, g.clearName, g.add});
    // g refers into m_groups, a member array that lives as long as the panel, so the reference
    // stays valid for as long as the button can emit.
    connect(g.clearName, &QPushButton::clicked, this, [&g] {
        g.name->clear();
        g.name->setFocus();
    });
    for (QLineEdit* e : {g.password, g.confirm})
        connect(e, &QLineEdit::textChanged, this, [this, kind] { updateMatch(kind); });
    // With both fields empty, the first mark is the not-matching picture.
    updateMatch(kind);
    updateRemain(kind);
}

// Only mouse releases on the switch labels are consumed; every other event goes on to PanelFrame.
bool AdminAuthorizesUI::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int kind : {Model::Admins, Model::Auditors}) {
            if (watched == m_groups[kind].listSwitch || watched == m_groups[kind].addSwitch) {
                // View 1 is the list and 2 the add form, the values the model stores.
                switchView(kind, watched == m_groups[kind].listSwitch ? 1 : 2);
                return true;
            }
        }
    }
    return PanelFrame::eventFilter(watched, event);
}

void AdminAuthorizesUI::switchView(int kind, int view)
{
    // When gPermission is 0, neither auditor view can be chosen: a warning appears and the model
    // is left untouched.
    if (kind == Model::Auditors && gPermission == 0) {
        prompter().warning(this, tr("添加审计员"), tr("超级管理员不能添加审计员"));
        return;
    }
    m_model.setView(kind, view);
    // The view is saved before the widgets change.
    m_model.saveSetting();
    showView(kind);
}

void AdminAuthorizesUI::showView(int kind)
{
    const Names& n = kNames[kind];
    Group& g = m_groups[kind];
    // Any view value other than 1 shows the add form.
    const bool list = m_model.view(kind) == 1;
    g.listSwitch->setPixmap(artwork(list ? n.selList : n.restoreList));
    g.addSwitch->setPixmap(artwork(list ? n.restoreMember : n.selMember));
    for (QWidget* w : std::initializer_list<QWidget*> {g.head, g.sortName, g.sortDate, g.table})
        w->setVisible(list);
    for (QWidget* w :
         std::initializer_list<QWidget*> {g.form, g.name, g.clearName, g.password, g.confirm, g.match, g.remain, g.add})
        w->setVisible(!list);
    // The remaining count is refreshed each time the form is shown.
    if (!list)
        updateRemain(kind);
}

void AdminAuthorizesUI::updateMatch(int kind)
{
    const Group& g = m_groups[kind];
    // An empty password never counts as matching: both fields empty gives matchNg, "abc" in both
    // gives matchOk.
    const bool same = !g.password->text().isEmpty() && g.password->text() == g.confirm->text();
    g.match->setPixmap(artwork(same ? kNames[kind].matchOk : kNames[kind].matchNg));
}

void AdminAuthorizesUI::updateRemain(int kind)
{
    m_groups[kind].remain->setText(QString::asprintf("%d", m_model.remaining(kind)));
}

void AdminAuthorizesUI::fillTable(int kind)
{
    QTableWidget* table = m_groups[kind].table;
    const QList<FileRecord_Tag>& rows = m_model.list(kind);
    // clearContents drops the old cell widgets; the row count then follows the model's list.
    table->clearContents();
    table->setRowCount(static_cast<int>(rows.size()));
    // Reset first, so markRow does not try to restyle a row index from the old list.
    m_marked[kind] = -1;
    for (int r = 0; r < rows.size(); ++r)
        setRowLook(kind, r, false);
    if (!rows.isEmpty())
        markRow(kind, std::min(m_model.selectedRow(kind), static_cast<int>(rows.size()) - 1));
    updateRemain(kind);
}

// All four cell widgets are replaced, because colour and icons are set in new labels rather than
// by selection styling. row must be a valid index into the model's list.
void AdminAuthorizesUI::setRowLook(int kind, int row, bool selected)
{
    QTableWidget* table = m_groups[kind].table;
    const FileRecord_Tag& record = m_model.list(kind)[row];
    table->setCellWidget(row, 0, text_cell(record.get(FileRecord_Tag::Name), selected));
    table->setCellWidget(row, 1, text_cell(record.get(FileRecord_Tag::Date), selected));
    table->setCellWidget(row, 2, icon_cell(selected ? ":/image/ChgPWBkIcon.png" : ":/image/ChgPWIcon.png"));
    table->setCellWidget(row, 3, icon_cell(selected ? ":/image/DelUserBkIcon.png" : ":/image/DelUserIcon.png"));
}

void AdminAuthorizesUI::markRow(int kind, int row)
{
    // Out-of-range rows, -1 among them, are ignored.
    if (row < 0 || row >= m_model.list(kind).size())
        return;
    // Only the previously marked row is drawn back as unselected, and only if it is still in the
    // list. Marking the same row again skips this step.
    if (m_marked[kind] >= 0 && m_marked[kind] < m_model.list(kind).size() && m_marked[kind] != row)
        setRowLook(kind, m_marked[kind], false);
    setRowLook(kind, row, true);
    m_marked[kind] = row;
    m_groups[kind].table->selectRow(row);
    // Settings are written only when the selection changes, so pressing the marked row again
    // writes nothing.
    if (m_model.selectedRow(kind) != row) {
        m_model.setSelectedRow(kind, row);
        m_model.saveSetting();
    }
}

void AdminAuthorizesUI::addAccount(int kind)
{
    Group& g = m_groups[kind];
    // Without pWork the press does nothing and shows nothing.
    if (!pWork)
        return;
    // The model checks the name, password and confirmation and adds the account with the current
    // time. A non-empty Message carries the reason it refused or failed, and the form keeps its
    // input in that case.
    const Model::Message m = m_model.add(*pWork, gPrinterName, kind, g.name->text(), g.password->text(),
                                         g.confirm->text(), QDateTime::currentDateTime());
    if (!m.isEmpty()) {
        prompter().warning(this, m.title, m.text);
        return;
    }
    // On success the table is rebuilt from the model and the form is emptied; updateMatch then
    // sets the not-matching mark.
    fillTable(kind);
    g.name->clear();
    g.password->clear();
    g.confirm->clear();
    updateMatch(kind);
}

void AdminAuthorizesUI::rowDoubleClicked(int kind, int row, int column)
{
    if (!pWork || row < 0 || row >= m_model.list(kind).size())
        return;
    // The model maps the column to an action, so it decides which columns act.
    switch (Model::row_action(column)) {
    case Model::RowAction::None:
        return;
    case Model::RowAction::ChangePassword: {
        ChangePasswordDialog dialog(this);
        // Only a dialog result of 1 goes ahead.
        if (prompter().exec(&dialog) != 1)
            return;
        const Model::Message m = m_model.changePassword(*pWork, gPrinterName, kind, row, dialog.GetNewPassword(),
                                                        dialog.GetConfirmNewPassword(), QDateTime::currentDateTime());
        // The message is shown whatever the outcome, and the table is not rebuilt here.
        prompter().warning(this, m.title, m.text);
        return;
    }
    case Model::RowAction::Delete: {
        AdminAutitorDeleteUserDialog dialog(this);
        // 1 gives the administrator title and picture, 2 the auditor ones.
        dialog.GetAdminAuditorUserMode(kind == Model::Admins ? 1 : 2);
        if (prompter().exec(&dialog) != 1)
            return;
        const Model::Message m = m_model.remove(*pWork, gPrinterName, kind, row);
        if (!m.isEmpty()) {
            prompter().warning(this, m.title, m.text);
            return;
        }
        // After a deletion the table is rebuilt, and fillTable clamps the saved selection if the
        // last row went.
        fillTable(kind);
        return;
    }
    }
}

// Sorts the model's list, saves the settings, then rebuilds the table so the rows follow the new
// order.
void AdminAuthorizesUI::sortList(int kind, bool byName)
{
    if (byName)
        m_model.sortByName(kind);
    else
        m_model.sortByDate(kind);
    m_model.saveSetting();
    fillTable(kind);
}
