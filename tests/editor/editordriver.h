#pragma once

// Drives the Modify dialog through real input: clicks on its buttons, tabs, list and canvas.
#include "editor/addimagepage.h"
#include "editor/addtextpage.h"
#include "editor/modifydialog.h"
#include "editor/pictureeditcanvas.h"
#include "editor/transformpage.h"
#include "messages/messagewindow.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

class CEditorDriver
{
public:
    explicit CEditorDriver(CModifyDialog& dialog) : m_dialog(dialog) {}

    // A button of the dialog itself (page buttons share its ids).
    void ClickDialogButton(int id)
    {
        auto* button = m_dialog.findChild<QPushButton*>(ControlObjectName(id), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(button) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void ShowTab(int index)
    {
        QTabBar* bar = m_dialog.Tabs()->TabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(m_dialog.Tabs()->GetActivePage(), index);
    }
    void ClickPageButton(int tab, int id)
    {
        ShowTab(tab);
        QWidget* page = m_dialog.Tabs()->GetPage(tab);
        auto* button = page->findChild<QAbstractButton*>(ControlObjectName(id));
        ASSERT_TRUE(button) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Flip() { ClickPageButton(0, IDC_TRANSFORM_FLIP); }
    void AddText() { ClickPageButton(1, IDC_ADDTEXT_ADD); }
    // Picks the decoration at the list position and adds it.
    void AddDecoration(int position)
    {
        ShowTab(2);
        QListWidget* list = m_dialog.AddImagePage()->List();
        ASSERT_GT(list->count(), position);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(position)).center());
        ClickPageButton(2, IDC_ADDIMAGE_ADD);
    }
    void TypeText(const QString& text)
    {
        ShowTab(1);
        auto* edit = m_dialog.AddTextPage()->findChild<QPlainTextEdit*>(ControlObjectName(IDC_ADDTEXT_EDIT));
        ASSERT_TRUE(edit);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Each '\n' typed as Enter.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, lines[i]);
        }
    }
    // Press, moves in steps of at most 4 pixels, release, in canvas coordinates.
    void Drag(QPoint from, QPoint to)
    {
        CPictureEditCanvas& canvas = m_dialog.Canvas();
        QTest::mouseMove(&canvas, from);
        QTest::mousePress(&canvas, Qt::LeftButton, {}, from);
        const QPoint delta = to - from;
        const int steps = std::max(1, std::max(std::abs(delta.x()), std::abs(delta.y())) / 4);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(&canvas, from + delta * i / steps);
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, to);
    }
    // Shows the crop frame and drags its top-left corner to the point, then crops.
    void CropFromTopLeft(QPoint corner)
    {
        ClickPageButton(0, IDC_TRANSFORM_CROP_FRAME);
        Drag(QPoint(2, 2), corner);
        ClickPageButton(0, IDC_TRANSFORM_CROP);
    }

private:
    CModifyDialog& m_dialog;
};
