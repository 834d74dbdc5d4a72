// WhitelistPanel: the list panel the machine and the user whitelists share: table, ticks, select all, delete, search, sort, CSV.
#pragma once

#include "PanelFrame.h"
#include "WhitelistModel.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

// The widgets of a list by object name; the panels differ in these, in the
// model's policy and in what an add sends.
class WhitelistPanel : public PanelFrame {
    Q_OBJECT
public:
    struct Names {
        const char* panel;
        const char* background;
        const char* table;
        const char* nameInput;
        const char* addButton;
        const char* deleteButton;
        const char* selectAll;
        const char* sortName;
        const char* sortDate;
        const char* exportButton;
        const char* importButton;
        const char* refresh;
        const char* searchHint;   // untranslated, in the panel's context
        const char* nameHeader;   // untranslated, in the panel's context
        int rowHeight;
    };
    WhitelistPanel(QWidget* parent, const Names& names, const WhitelistPolicy& policy, QList<FileRecord_Tag>& list);

    WhitelistModel& model() { return m_model; }

protected:
    // The actions; each shows its outcome through the prompter.
    void addEntry(const QString& cpuId);
    void deleteTicked();
    void searchName();
    void sortByName();
    void sortByDate();
    void exportList();
    void importList();
    void selectAll();
    // A tick set or cleared in the table.
    void cellChanged(int row, int column);

    // Rebuilds the table from the model and selects row (none below 0).
    void rebuild(int row);
    void tell(const WhitelistMessage& message);
    QString text(const char* source) const;
    void saveState();

    QTableWidget* m_table;
    QLineEdit* m_name;
    QLineEdit* m_search;
    QPushButton* m_selectAll;
    WhitelistModel m_model;
    WhitelistPanelState m_state;

private:
    void paintRow(int row);
    void showSelectAll();
    const char* m_context;
    bool m_filling = false;
};
