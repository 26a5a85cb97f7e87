#pragma once

#include "editor/editorpage.h"

class CColorSwatchButton;
class QPlainTextEdit;

// "AddText": new text items, deleting items, the font and colour of the selected texts, and the
// text of the single selected text item.
class CAddTextPage : public CEditorPage
{
    Q_OBJECT
public:
    CAddTextPage(CModifyDialog* dialog, QWidget* parent);

    // The colour button shows the canvas's text colour.
    void OnInitDialog();
    // The edit box shows the text (the canvas's single selection); no change is sent back for it.
    void SetText(const QString& text);
    QString GetText() const;

    void OnAdd();
    void OnDelete();
    void OnFont();
    void OnColor();
    void OnTextChange();

protected:
    bool OnCommand(int id, int code) override;

private:
    CColorSwatchButton* m_pColorButton = nullptr;
    QPlainTextEdit* m_pEdit = nullptr;
};
