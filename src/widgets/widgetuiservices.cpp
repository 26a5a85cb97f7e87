/*
 * Answers the program's UI requests with Qt's modal dialogs, each parented to whichever window is
 * active at the time of the call. While a message box runs its own event loop it is listed in
 * m_open, so that EndMessageBox, called from inside that loop, can find it by its text and close
 * it with a chosen answer. That answer returns through MessageBox, which turns Qt's buttons into
 * the program's ids. A cancelled font or colour dialog leaves the caller's value as it was; a
 * cancelled file dialog gives an empty result.
 */
#include "widgets/widgetuiservices.h"

#include "imagekit/fontmapping.h"
#include "imagekit/ximage.h"
#include "widgets/countdownbox.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QMessageBox>

namespace {

// An open modal dialog comes before the active window, so a box raised from a dialog stacks on
// that dialog. The result is null when no window of the program is active, and the new dialog then
// has no parent.
QWidget* Owner()
{
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

QMessageBox::Icon BoxIcon(int icon)
{
    switch (icon) {
    case kMbIconError:
        return QMessageBox::Critical;
    case kMbIconQuestion:
        return QMessageBox::Question;
    case kMbIconWarning:
        return QMessageBox::Warning;
    case kMbIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int CWidgetUiServices::MessageBox(const QString& text, const QString& caption, int buttons, int icon)
{
    CMessageBox box(BoxIcon(icon), caption.isEmpty() ? QApplication::applicationDisplayName() : caption, text,
                    QMessageBox::NoButton, Owner());
    switch (buttons) {
    case kMbOkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case kMbYesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case kMbYesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // This box has no Cancel, so Escape counts as No.
        box.setEscapeButton(QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // The entry has to be in place before exec, which does not return until the box is closed. A
    // box opened from inside that loop adds its own entry behind this one.
    m_open.push_back({&box, text});
    const int shown = box.exec();
    // Matched by address, not by text, because two open boxes may show the same text.
    std::erase_if(m_open, [&box](const COpenBox& open) { return open.m_pBox == &box; });
    switch (shown) {
    case QMessageBox::Ok:
        return kIdOk;
    case QMessageBox::Yes:
        return kIdYes;
    case QMessageBox::No:
        return kIdNo;
    case QMessageBox::Cancel:
        return kIdCancel;
    default:
        return buttons == kMbOk ? kIdOk : (buttons == kMbYesNo ? kIdNo : kIdCancel);
    }
}

bool CWidgetUiServices::EndMessageBox(const QString& text, int answer)
{
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
        // A box closed by done is hidden at once but stays listed until its exec returns, so a
        // second call with the same text passes it by and reaches the next older one.
        if (!it->m_pBox || it->m_strText != text || !it->m_pBox->isVisible()) continue;
        QMessageBox::StandardButton button = QMessageBox::Ok;
        switch (answer) {
        case kIdYes:
            button = QMessageBox::Yes;
            break;
        case kIdNo:
            button = QMessageBox::No;
            break;
        case kIdCancel:
            button = QMessageBox::Cancel;
            break;
        default:
            break;
        }
        // Its exec returns the answer once the loops opened above it have ended.
        it->m_pBox->done(button);
        return true;
    }
    return false;
}

QStringList CWidgetUiServices::GetOpenFileNames(const QString& title, const QString& folder,
                                                const QString& filter, bool multiple)
{
    if (multiple) return QFileDialog::getOpenFileNames(Owner(), title, folder, filter);
    const QString file = QFileDialog::getOpenFileName(Owner(), title, folder, filter);
    // Cancel gives an empty list, not a list holding one empty name.
    return file.isEmpty() ? QStringList() : QStringList(file);
}

QString CWidgetUiServices::GetSaveFileName(const QString& title, const QString& folder, const QString& filter)
{
    // The dialog returns the name of an existing file without asking, so asking before a
    // replacement is up to the caller.
    return QFileDialog::getSaveFileName(Owner(), title, folder, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString CWidgetUiServices::GetFolder(const QString& title, const QString& folder)
{
    return QFileDialog::getExistingDirectory(Owner(), title, folder, QFileDialog::ShowDirsOnly);
}

int CWidgetUiServices::CountdownMessageBox(const QString& text, const QString& caption, int seconds)
{
    return RunCountdownMessageBox(text, caption, seconds, Owner());
}

bool CWidgetUiServices::GetFont(CFontChoice& font)
{
    QFont initial = FontFromLogicalFont(font.face, font.height, font.weight, font.italic, font.underline);
    initial.setStrikeOut(font.strikeOut);
    // The dialog lists installed families by their own style names and falls back to the first
    // entries for an alias ("Arial") or a style it cannot name: hand it the face that is drawn.
    const QFontInfo drawn(initial);
    initial.setFamily(drawn.family());
    initial.setStyleName(drawn.styleName());
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, Owner());
    if (!ok) return false;
    // The family the system resolved the choice to, which can differ from the one requested, cut
    // to 31 characters.
    font.face = QFontInfo(chosen).family().left(31);
    font.height = LogicalHeightFromFont(chosen);
    font.weight = chosen.weight();
    font.italic = chosen.italic();
    font.underline = chosen.underline();
    font.strikeOut = chosen.strikeOut();
    return true;
}

bool CWidgetUiServices::GetColor(uint32_t& colorRef)
{
    const QColor chosen = QColorDialog::getColor(ColorFromColorRef(colorRef), Owner());
    // Qt reports Cancel as an invalid colour.
    if (!chosen.isValid()) return false;
    colorRef = ColorRefFromColor(chosen);
    return true;
}
