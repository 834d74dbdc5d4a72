// The desktop's message boxes and dialogs behind the Prompter doorway.
#include "Prompter.h"

#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

namespace {

// While a box is open the tool must not end because its last window closed.
class KeepRunning {
public:
    // Saves the current flag and clears it while the object lives; the destructor restores the
    // saved value, so nested boxes each restore what they found.
    KeepRunning() : m_was(QGuiApplication::quitOnLastWindowClosed()) { QGuiApplication::setQuitOnLastWindowClosed(false); }
    ~KeepRunning() { QGuiApplication::setQuitOnLastWindowClosed(m_was); }

private:
    bool m_was;
};

class DesktopPrompter : public Prompter {
public:
    void warning(QWidget* parent, const QString& title, const QString& text) override
    {
        KeepRunning keep;
        // Each method holds a KeepRunning for exactly the duration of its modal call.
        QMessageBox::warning(parent, title, text);
    }
    int exec(QDialog* dialog) override
    {
        KeepRunning keep;
        return dialog->exec();
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override
    {
        KeepRunning keep;
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override
    {
        KeepRunning keep;
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
};

// Not owned; set_prompter stores the pointer as given.
Prompter* g_replacement = nullptr;

}  // namespace

Prompter::~Prompter() = default;

// The default for prompters that do not override it returns empty, which callers read as a
// cancelled choice.
QString Prompter::openFileName(QWidget*, const QString&, const QString&, const QString&)
{
    return QString();
}

Prompter& prompter()
{
    // Built on first use and kept until program exit; it is used whenever no replacement is set.
    static DesktopPrompter desktop;
    // The replacement is checked on every call, so a set_prompter takes effect on the very next
    // box.
    return g_replacement ? *g_replacement : desktop;
}

void set_prompter(Prompter* replacement)
{
    g_replacement = replacement;
}
