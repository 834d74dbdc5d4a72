// OpenClose: the small dialog that asks whether a security function is to be switched on or off.
#pragma once

#include <QDialog>

// Result 1 after "开启" (OKBtn), 2 after "关闭" (CloseBtn), 0 when it is
// closed any other way.
class OpenClose : public QDialog {
    Q_OBJECT
public:
    explicit OpenClose(QWidget* parent = nullptr);

public slots:
    void OpenFunc() { done(1); }
    void CloseFunc() { done(2); }
};
