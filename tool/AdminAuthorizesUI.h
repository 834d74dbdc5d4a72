// AdminAuthorizesUI: the panel of the security administrator and auditor accounts.
#pragma once

#include "AdminAuthorizesModel.h"
#include "PanelFrame.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Two groups side by side, security administrators on the left and
// auditors on the right, each with a list view and an add form chosen by
// its two switch labels. The work is AdminAuthorizesModel's; this class
// shows it and asks through the Prompter.
class AdminAuthorizesUI : public PanelFrame {
    Q_OBJECT
public:
    explicit AdminAuthorizesUI(QWidget* parent);
    const AdminAuthorizesModel& model() const { return m_model; }

public slots:
    void AddAdminFunction() { addAccount(AdminAuthorizesModel::Admins); }
    void AddAuditorFunction() { addAccount(AdminAuthorizesModel::Auditors); }
    void ManagerItemDoublePressed(int row, int column) { rowDoubleClicked(AdminAuthorizesModel::Admins, row, column); }
    void AuditorItemDoublePressed(int row, int column) { rowDoubleClicked(AdminAuthorizesModel::Auditors, row, column); }
    void ManagerItemPressed(int row, int) { markRow(AdminAuthorizesModel::Admins, row); }
    void AuditorItemPressed(int row, int) { markRow(AdminAuthorizesModel::Auditors, row); }
    void SortSecurityName() { sortList(AdminAuthorizesModel::Admins, true); }
    void SortSecurityDateTime() { sortList(AdminAuthorizesModel::Admins, false); }
    void SortAuditorName() { sortList(AdminAuthorizesModel::Auditors, true); }
    void SortAuditorDateTime() { sortList(AdminAuthorizesModel::Auditors, false); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The widgets of one group.
    struct Group {
        QLabel* listSwitch;
        QLabel* addSwitch;
        QLabel* head;
        QPushButton* sortName;
        QPushButton* sortDate;
        QTableWidget* table;
        QLabel* form;
        QLineEdit* name;
        QLineEdit* password;
        QLineEdit* confirm;
        QPushButton* clearName;
        QPushButton* add;
        QLabel* remain;
        QLabel* match;
        QPushButton* refresh;
    };
    void buildGroup(int kind, int x);
    void addAccount(int kind);
    void rowDoubleClicked(int kind, int row, int column);
    void markRow(int kind, int row);
    void sortList(int kind, bool byName);
    void switchView(int kind, int view);
    // The table from the model's list, the selected row marked.
    void fillTable(int kind);
    void setRowLook(int kind, int row, bool selected);
    void showView(int kind);
    void updateMatch(int kind);
    void updateRemain(int kind);

    AdminAuthorizesModel m_model;
    Group m_groups[2];
    int m_marked[2] = {-1, -1};
};
