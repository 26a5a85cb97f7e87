#pragma once

#include "controls/bitmapresource.h"
#include "controls/messagewindow.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

// The one QApplication of the app test program; resources from the source tree.
inline void EnsureViewsApp()
{
    SetResourceFolder(QStringLiteral(TM_SOURCE_DIR "/res"));
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Saves a widget's look as <build>/gallery/<name>.png for a person to look at.
inline void SaveViewToGallery(QWidget* widget, const QString& name)
{
    const QString folder = QStringLiteral(TM_BINARY_DIR "/gallery");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(widget->grab().toImage().save(path)) << path.toStdString();
}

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
