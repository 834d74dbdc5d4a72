// NormalUserAuthorizesUI: the user whitelist panel: add a user name, and the list actions.
#pragma once

#include "WhitelistPanel.h"

class NormalUserAuthorizesUI : public WhitelistPanel {
    Q_OBJECT
public:
    explicit NormalUserAuthorizesUI(QWidget* parent);

    // A name of the list equals text.
    bool NormalUserSameAs(const QString& text) const { return m_model.contains(text); }

public slots:
    void AddWhitelist();
    void DelAllUser() { deleteTicked(); }
    void SerachNameorDate() { searchName(); }
    void SortUserName() { sortByName(); }
    void SortDateTime() { sortByDate(); }
    void UserCheckOut() { exportList(); }
    void UserCheckIn() { importList(); }
    void SelectionAllUser() { selectAll(); }
    void ReadUserRecord();
};
