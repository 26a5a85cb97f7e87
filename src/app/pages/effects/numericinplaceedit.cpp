#include "app/pages/effects/numericinplaceedit.h"

#include <QKeyEvent>

CNumericInPlaceEdit::CNumericInPlaceEdit(QWidget* owner, const QString& text) : QLineEdit(text, owner)
{
    setAlignment(Qt::AlignCenter);
    setFrame(true);
    selectAll();
}

void CNumericInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Report(true);
        return;
    }
    if (key == Qt::Key_Escape) {
        Report(false);
        return;
    }
    // Digits (main keys and keypad), Backspace and Delete edit; every other key is swallowed.
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete || (key >= Qt::Key_0 && key <= Qt::Key_9))
        QLineEdit::keyPressEvent(event);
    else
        event->accept();
}

void CNumericInPlaceEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed input would bring in other characters than digits.
    event->accept();
}

void CNumericInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    Report(true);
}

void CNumericInPlaceEdit::Report(bool commit)
{
    if (m_bReported) return;
    m_bReported = true;
    if (commit)
        emit Commit();
    else
        emit Cancel();
}
