#pragma once

#include <QLineEdit>

// The digits-only edit opened on a duration label. Enter and loss of focus report Commit, Escape
// reports Cancel; each edit reports at most once.
class CNumericInPlaceEdit : public QLineEdit
{
    Q_OBJECT
public:
    CNumericInPlaceEdit(QWidget* owner, const QString& text);

signals:
    void Commit();
    void Cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void Report(bool commit);
    bool m_bReported = false;
};
