// Changing the logged-in account's own password: the checks and the command.
#pragma once

#include <QDateTime>
#include <QString>

class Worker;

// The length rule of every password: empty text when it has 6 to 16
// characters, else the message.
QString password_length_error(const QString& password);
// The message for the first rule the three fields break, or empty. With
// checkHeld the old password must be the one the login holds (gbpassWord).
QString own_password_error(const QString& oldPassword, const QString& newPassword, const QString& confirm,
                           bool checkHeld);
// The rules of a new password set for a listed account: present, of
// valid length, its confirmation present, of valid length and equal. The
// message, or empty.
QString new_password_error(const QString& newPassword, const QString& confirm);
// Sends the change (operation 3 for the operator's own account) to printer;
// 0 when the printer took it, and the held password is then the new one.
int send_own_password(Worker& worker, const QString& printer, const QString& newPassword, const QString& confirm,
                      const QDateTime& now);
