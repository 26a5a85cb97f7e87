#pragma once

#include "apptestapp.h"
#include "messages/messagewindow.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

// Once a popup menu is up: records its entries and picks the one with the text by keys (none
// when the text is empty: Escape). Returns what the menu showed.
struct CPopupAnswer
{
    QStringList m_shown;
    bool m_bSeen = false;
};
inline void AnswerNextPopup(CPopupAnswer& answer, const QString& pick)
{
    QTimer::singleShot(30, [&answer, pick] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        answer.m_bSeen = true;
        for (QAction* action : menu->actions())
            answer.m_shown.append(action->text());
        const int at = answer.m_shown.indexOf(pick);
        if (at < 0) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        for (int i = 0; i <= at; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

// A window that records the private messages posted to it.
class CRecordingWindow : public CMessageWindow<CRecordingWindow, QWidget>
{
public:
    static std::span<const CMessageEntry<CRecordingWindow>> MessageTable()
    {
        static constexpr CMessageEntry<CRecordingWindow> table[] = {
            {UM_SAVE_PROJECT, &CRecordingWindow::Record<UM_SAVE_PROJECT>},
            {UM_LOAD_PROJECT, &CRecordingWindow::Record<UM_LOAD_PROJECT>},
            {UM_EDIT_MENU, &CRecordingWindow::Record<UM_EDIT_MENU>},
            {UM_ADD_SLIDESHOW, &CRecordingWindow::Record<UM_ADD_SLIDESHOW>},
            {UM_DELETE_SLIDESHOW, &CRecordingWindow::Record<UM_DELETE_SLIDESHOW>},
            {UM_DELETE_ALL_SLIDESHOWS, &CRecordingWindow::Record<UM_DELETE_ALL_SLIDESHOWS>},
        };
        return table;
    }
    std::vector<int> m_received;

private:
    template <int M> void Record(intptr_t, intptr_t) { m_received.push_back(M); }
};
