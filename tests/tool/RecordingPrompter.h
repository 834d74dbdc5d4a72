// A Prompter that answers every box and dialog at once and remembers what it was shown.
#pragma once

#include "Prompter.h"

#include <QDialog>
#include <QStringList>

namespace tooltest {

class RecordingPrompter : public Prompter {
public:
    RecordingPrompter() { set_prompter(this); }
    ~RecordingPrompter() override
    {
        if (&prompter() == this)
            set_prompter(nullptr);
    }

    void warning(QWidget*, const QString& title, const QString& text) override { boxes << title + "|" + text; }
    int exec(QDialog*) override { return dialogResult; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return fileName; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return openName; }

    QStringList boxes;  // "title|text"
    int dialogResult = QDialog::Rejected;
    QString fileName;
    QString openName;  // the file an open dialog picks
};

}  // namespace tooltest
