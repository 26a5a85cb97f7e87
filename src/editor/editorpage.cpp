/*
 * Builds the controls of a tool page from dialog units and turns their clicks into commands.
 * AddButton places a button and hands it to RouteClicks, which sends each click as a command that
 * a page class can look up with Dispatch.
 */
#include "editor/editorpage.h"

#include "messages/messagewindow.h"
#include "widgets/dialogunits.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QPushButton>

CEditorPage::CEditorPage(int templateId, CModifyDialog* dialog, QWidget* parent)
    : CTabPageDialog(templateId, parent), m_pDialog(dialog)
{
    setFont(DialogFont());
}

QPushButton* CEditorPage::AddButton(int id, const QString& text, const QRect& dlu)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(ControlObjectName(id));
    // An auto-default button would take Enter for itself when focused; without it the key reaches
    // the dialog, which accepts.
    button->setAutoDefault(false);
    button->setGeometry(Dlu(dlu.x(), dlu.y(), dlu.width(), dlu.height()));
    // A wider desktop font or the skin's padding would cut the text.
    FitButtonText(button);
    RouteClicks(button);
    return button;
}

QGroupBox* CEditorPage::AddGroup(const QString& title, const QRect& dlu)
{
    auto* group = new QGroupBox(title, this);
    group->setGeometry(Dlu(dlu.x(), dlu.y(), dlu.width(), dlu.height()));
    // Behind its siblings, so the box does not cover controls created before it.
    group->lower();
    return group;
}

// A control that is not a button is ignored without notice.
void CEditorPage::RouteClicks(QWidget* control)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        connect(button, &QAbstractButton::clicked, this,
                [button] { SendControlCommand(button, CControlCommandEvent::kButtonClicked); });
}
