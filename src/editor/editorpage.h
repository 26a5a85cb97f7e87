#pragma once

#include "widgets/dialogunits.h"
#include "widgets/pagetab.h"

#include <span>

class CModifyDialog;
class QGroupBox;
class QPushButton;

// A tool page of the Modify dialog: controls placed in dialog units, button clicks dispatched by
// one table per page class. Reaches the canvas and the picture through the dialog. UI thread only.
class CEditorPage : public CTabPageDialog
{
    Q_OBJECT
public:
    CEditorPage(int templateId, CModifyDialog* dialog, QWidget* parent);

protected:
    template <class T> struct CCommand
    {
        int m_nId;
        void (T::*m_pfnHandler)();
    };
    // Runs the row of the table whose id is the command's; true when one ran.
    template <class T> bool Dispatch(std::span<const CCommand<T>> table, int id, int code)
    {
        if (code != CControlCommandEvent::kButtonClicked) return false;
        for (const CCommand<T>& row : table)
            if (row.m_nId == id) {
                (static_cast<T*>(this)->*row.m_pfnHandler)();
                return true;
            }
        return false;
    }

    QRect Dlu(int x, int y, int width, int height) const
    {
        return DialogUnitsToPixels(QRect(x, y, width, height));
    }
    // A push button whose clicks come to OnCommand.
    QPushButton* AddButton(int id, const QString& text, const QRect& dlu);
    QGroupBox* AddGroup(const QString& title, const QRect& dlu);
    // Sends the control's clicks to this page as commands.
    void RouteClicks(QWidget* control);

    CModifyDialog* m_pDialog;
};
