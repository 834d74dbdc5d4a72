// SelectionWindow: a role's main window, a menu column of image buttons and a stack of panels, one visible.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QVector>

class QPushButton;

// The base of SelectionFunctionDialog and AuditorSelectionFunctionDialog:
// it builds the menu buttons and keeps the current panel, its one-byte file
// in the settings folder, and the menu pictures (each entry drawn shifted,
// the chosen one pressed).
class SelectionWindow : public QDialog {
    Q_OBJECT
public:
    struct Entry {
        const char* button;
        const char* normal;
        const char* pressed;
        int x;
        int y;
    };

    int currentIndex() const { return m_index; }
    QWidget* panel(int index) const { return m_panels.value(index); }
    // Writes the current index to the file.
    void SaveSetting();
    void reject() override {}

protected:
    SelectionWindow(const char* className, const QString& indexFile, const QVector<Entry>& entries,
                    const char* exitButton, const QString& background);
    // Builds the panels' places; call once the subclass made them.
    void setPanels(const QVector<QWidget*>& panels);
    QPushButton* menuButton(int index) const { return m_buttons.value(index); }
    QPushButton* exitButton() const { return m_exit; }
    // Makes index the current panel, shows it alone, repaints, saves.
    void select(int index);
    void setIndexQuiet(int index) { m_index = index; }
    QString indexPath() const { return m_indexPath; }

    void paintEvent(QPaintEvent* event) override;
    // The title bar's close acts as the exit button.
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_indexPath;
    QVector<Entry> m_entries;
    QVector<QPixmap> m_normal;
    QVector<QPixmap> m_pressed;
    QVector<QPushButton*> m_buttons;
    QPushButton* m_exit;
    QVector<QWidget*> m_panels;
    int m_index = 0;
};
