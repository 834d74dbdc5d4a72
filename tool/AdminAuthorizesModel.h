// AdminAuthorizesModel: the account panel's work on Qt Core: both account lists, the checks of an add, the commands, sorting, the panel state.
#pragma once

#include "FileRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>

class Worker;

// kind 0 is the security administrators' list, 1 the auditors'. Every
// changing command carries the login's operator ID, role and check code; a
// list and its file change only when the printer answered 0.
class AdminAuthorizesModel {
public:
    enum Kind { Admins = 0, Auditors = 1 };
    // A box to show: title and text; empty text when there is nothing to say.
    struct Message {
        QString title;
        QString text;
        bool isEmpty() const { return text.isEmpty(); }
    };
    // What a double click on a row's column asks for.
    enum class RowAction { None, ChangePassword, Delete };
    static RowAction row_action(int column);

    static constexpr int kMaxSecurityAdmins = 3;  // a security administrator's list, itself included
    static constexpr int kMaxSuperAdminAdds = 1;  // the super administrator adds one
    static constexpr int kMaxAuditors = 10;
    static constexpr int kMaxNameBytes = 32;      // of UTF-8

    // Reads both record files and the panel state.
    void load();
    const QList<FileRecord_Tag>& list(int kind) const { return kind == Admins ? m_AdminList : m_AuditorList; }
    // How many more accounts of the kind the logged-in role may add.
    int remaining(int kind) const;
    // The name stands in either list.
    bool AdminAuditorUserNameSameAs(const QString& name) const;

    // The first rule an add breaks (the account limit first, so a full
    // list never reaches the printer), or an empty message.
    Message addError(int kind, const QString& name, const QString& password, const QString& confirm) const;
    // Checks and sends an add; on acceptance the row (dated by now, the
    // same time the command carried) is appended to the list and its file.
    // Empty message when accepted, else the box to show.
    Message add(Worker& worker, const QString& printer, int kind, const QString& name, const QString& password,
                const QString& confirm, const QDateTime& now);
    // Sends the new password of the row's account; the box to show either way.
    Message changePassword(Worker& worker, const QString& printer, int kind, int row, const QString& password,
                           const QString& confirm, const QDateTime& now);
    // Sends the deletion of the row's account (with its creation time); on
    // acceptance the row leaves the list and the file. Empty message when
    // accepted, else the box to show.
    Message remove(Worker& worker, const QString& printer, int kind, int row);

    // Name sort (code units) and date sort (chronological, equal dates
    // keeping their order); ascending first, then descending, and so on.
    // The file is rewritten in the new order and row 0 becomes selected.
    void sortByName(int kind);
    void sortByDate(int kind);

    // The panel state: each list's view (1 list, 2 add form) and selected row.
    int view(int kind) const { return m_view[kind]; }
    void setView(int kind, int view);
    int selectedRow(int kind) const { return m_selected[kind]; }
    void setSelectedRow(int kind, int row);
    void readSetting();
    void saveSetting() const;

private:
    QList<FileRecord_Tag>& rows(int kind) { return kind == Admins ? m_AdminList : m_AuditorList; }
    void sort(int kind, bool byName);

    QList<FileRecord_Tag> m_AdminList;
    QList<FileRecord_Tag> m_AuditorList;
    bool bSortAdminUserType = false;
    bool bSortAdminTimeType = false;
    bool bSortAuditorUserType = false;
    bool bSortAutitorTimeType = false;
    int m_view[2] = {1, 1};
    int m_selected[2] = {0, 0};
};

// The length rule of a user name: at most maxBytes bytes of UTF-8.
bool user_name_fits(const QString& name, int maxBytes);
