// AdminSession: one login on one printer for one command, logged out at its end, with a settings folder of its own.
#pragma once

#include <QString>
#include <QTemporaryDir>

class Worker;

class AdminSession {
public:
    // The lists the login loads go to a private folder (0700) that is
    // removed with the session, so no account data stays on disk and the
    // desktop tool's folder is left alone.
    AdminSession(Worker& worker, const QString& printer);
    // Logs out when logged in, and puts the settings folder back.
    ~AdminSession();
    AdminSession(const AdminSession&) = delete;
    AdminSession& operator=(const AdminSession&) = delete;

    Worker& worker() { return m_worker; }
    const QString& printer() const { return m_printer; }

    // Checks the input as the login dialog does, then logs in. An exit
    // status (AdminExit.h), and error when it is not 0.
    int login(const QString& user, const QString& password, QString& error);
    // Sends the logout once; later calls do nothing.
    void logout();

    // The exit status of an operation that answered with a refusal: no new
    // exchange with the printer since exchangesBefore is a refusal of the
    // tool's own checks (bad arguments); a printer not reached or silent is
    // unreachable; else the printer refused.
    int refusal_status(int exchangesBefore) const;
    // The text added to a refusal of the printer: its status byte.
    QString printer_reason() const;

private:
    Worker& m_worker;
    QString m_printer;
    QTemporaryDir m_folder;
    QString m_savedFolder;
    bool m_loggedIn = false;
};
