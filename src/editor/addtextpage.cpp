/*
 * Connects the text controls to the canvas's text items. Button clicks arrive through OnCommand
 * and typing through the edit box's change signal; both end in calls on the canvas, which holds
 * the items and their selection. In the other direction, SetText puts a text into the edit box
 * without raising that signal. Font and colour go out to the program's UI services for a choice
 * and come back to the canvas once accepted.
 */
#include "editor/addtextpage.h"

#include "editor/canvastextitem.h"
#include "editor/modifydialog.h"
#include "editor/pictureeditcanvas.h"
#include "imagekit/ximage.h"
#include "messages/messagewindow.h"
#include "platform/uiservices.h"
#include "widgets/colorbutton.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace {
CFontChoice ChoiceFromLogFont(const CLogFont& font)
{
    CFontChoice choice;
    choice.face = font.lfFaceName;
    choice.height = font.lfHeight;
    choice.weight = font.lfWeight;
    choice.italic = font.lfItalic != 0;
    choice.underline = font.lfUnderline != 0;
    choice.strikeOut = font.lfStrikeOut != 0;
    return choice;
}

// Starts from the caller's font, so fields that CFontChoice does not carry keep their values. The
// face name is cut to 31 characters because a Windows LOGFONT holds 32 including the terminator.
CLogFont LogFontFromChoice(const CFontChoice& choice, CLogFont font)
{
    font.lfFaceName = choice.face.left(31);
    font.lfHeight = choice.height;
    font.lfWeight = choice.weight;
    font.lfItalic = choice.italic;
    font.lfUnderline = choice.underline;
    font.lfStrikeOut = choice.strikeOut;
    return font;
}
} // namespace

CAddTextPage::CAddTextPage(CModifyDialog* dialog, QWidget* parent)
    : CEditorPage(IDD_ADD_TEXT_PAGE, dialog, parent)
{
    AddGroup(QStringLiteral("Ordinary Text"), {6, 6, 96, 160});
    AddButton(IDC_ADDTEXT_ADD, QStringLiteral("Add"), {14, 20, 38, 14});
    AddButton(IDC_ADDTEXT_DELETE, QStringLiteral("Delete"), {56, 20, 38, 14});
    AddButton(IDC_ADDTEXT_FONT, QStringLiteral("Font"), {14, 42, 38, 14});
    m_pColorButton = new CColorSwatchButton(this);
    m_pColorButton->setObjectName(ControlObjectName(IDC_TEXT_COLOR_BUTTON));
    // Only the top left corner is used; the button keeps its own size.
    m_pColorButton->move(Dlu(56, 40, 0, 0).topLeft());
    // This button is not made by AddButton, so its clicks are routed separately to reach the table
    // in OnCommand.
    RouteClicks(m_pColorButton);
    m_pEdit = new QPlainTextEdit(this);
    m_pEdit->setObjectName(ControlObjectName(IDC_ADDTEXT_EDIT));
    m_pEdit->setGeometry(Dlu(14, 64, 80, 94));
    connect(m_pEdit, &QPlainTextEdit::textChanged, this, &CAddTextPage::OnTextChange);
}

bool CAddTextPage::OnCommand(int id, int code)
{
    static constexpr CCommand<CAddTextPage> table[] = {
        {IDC_ADDTEXT_ADD, &CAddTextPage::OnAdd},
        {IDC_ADDTEXT_DELETE, &CAddTextPage::OnDelete},
        {IDC_ADDTEXT_FONT, &CAddTextPage::OnFont},
        {IDC_TEXT_COLOR_BUTTON, &CAddTextPage::OnColor},
    };
    return Dispatch<CAddTextPage>(table, id, code);
}

void CAddTextPage::OnInitDialog()
{
    m_pColorButton->SetColor(ColorFromColorRef(m_pDialog->Canvas().GetTextColor()));
}

void CAddTextPage::SetText(const QString& text)
{
    // Blocks the signal until the function returns; otherwise OnTextChange would run and hand the
    // same text back to the canvas.
    const QSignalBlocker quiet(m_pEdit);
    m_pEdit->setPlainText(text);
}

QString CAddTextPage::GetText() const
{
    return m_pEdit->toPlainText();
}

// Passes the default font, while AddTextAtGrid takes the colour, weight and italic flag from the
// canvas's own current values.
void CAddTextPage::OnAdd()
{
    CLogFont font = DefaultTextLogFont();
    m_pDialog->Canvas().AddTextAtGrid(QStringLiteral("Insert text here!"), font);
    m_pDialog->MarkPictureEdited();
}

void CAddTextPage::OnDelete()
{
    m_pDialog->Canvas().DeleteSelectedItems();
}

// Offers the canvas's font for new texts with the height replaced by the canvas's current font
// height. Cancelling, or having no UI services, changes nothing. An accepted font is also
// remembered by SetSelectedFont for later texts, even when no text is selected.
void CAddTextPage::OnFont()
{
    CPictureEditCanvas& canvas = m_pDialog->Canvas();
    CLogFont font = *canvas.GetNewTextFont();
    font.lfHeight = canvas.GetFontHeight();
    CFontChoice choice = ChoiceFromLogFont(font);
    IUiServices* ui = UiServices();
    if (!ui || !ui->GetFont(choice)) return;
    canvas.SetSelectedFont(LogFontFromChoice(choice, font));
}

void CAddTextPage::OnColor()
{
    CPictureEditCanvas& canvas = m_pDialog->Canvas();
    // GetColor takes the starting colour and returns the choice in the same variable, so the
    // swatch is updated only after it succeeds.
    uint32_t colour = canvas.GetTextColor();
    IUiServices* ui = UiServices();
    if (!ui || !ui->GetColor(colour)) return;
    canvas.SetSelectedColor(colour);
    m_pColorButton->SetColor(ColorFromColorRef(colour));
}

// Runs on each edit. The canvas ignores the call unless exactly one item is selected, it is a text
// and its text differs; otherwise it also grows the box to fit.
void CAddTextPage::OnTextChange()
{
    m_pDialog->Canvas().SetSelectedText(GetText());
}
