// PrintingPrompter: the tool's boxes printed to stderr, for programs that take pictures with nobody at the keyboard.
#pragma once

#include "Prompter.h"

#include <QDialog>
#include <QString>

#include <cstdio>

// A box the window would show is printed as one line and counted; dialogs
// are not run (rejected) and file dialogs choose nothing.
class PrintingPrompter : public Prompter {
public:
    explicit PrintingPrompter(const char* program) : m_program(program) {}

    void warning(QWidget*, const QString& title, const QString& text) override
    {
        std::fprintf(stderr, "%s: box \"%s\": %s\n", m_program, qPrintable(title), qPrintable(text.trimmed()));
        ++boxes;
    }
    int exec(QDialog*) override { return QDialog::Rejected; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }

    int boxes = 0;

private:
    const char* m_program;
};
