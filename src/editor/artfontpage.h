#pragma once

#include "editor/editorpage.h"

// The art-font page's controls; it has no behaviour. Built with the dialog, never shown.
class CArtFontPage : public CEditorPage
{
    Q_OBJECT
public:
    CArtFontPage(CModifyDialog* dialog, QWidget* parent);
};
