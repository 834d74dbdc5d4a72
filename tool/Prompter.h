// Prompter: the one doorway of the tool's message boxes and modal dialogs, replaceable by tests.
#pragma once

#include <QString>

class QDialog;
class QWidget;

class Prompter {
public:
    virtual ~Prompter();
    // A warning box with one button, shown modally.
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    // Runs a modal dialog and returns its result.
    virtual int exec(QDialog* dialog) = 0;
    // A file to save to; empty when the user cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    // A file to read; empty when the user cancelled (or nothing asks).
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
};

// The prompter in use: the desktop's own boxes unless set_prompter chose
// another (the caller keeps ownership; null restores the desktop's).
Prompter& prompter();
void set_prompter(Prompter* replacement);
