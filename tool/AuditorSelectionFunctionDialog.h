// AuditorSelectionFunctionDialog: the auditor's main window: audit logs and password.
#pragma once

#include "SelectionWindow.h"

class AuditorSelectionFunctionDialog : public SelectionWindow {
    Q_OBJECT
public:
    explicit AuditorSelectionFunctionDialog(QWidget* parent = nullptr);
    void AuditorDisplaySelectionFunction() { select(currentIndex()); }

public slots:
    void AuditorDailyMgnClick() { select(0); }
    void AuditorChangePWClick() { select(1); }
    void AuditorExitApp() { accept(); }
};
