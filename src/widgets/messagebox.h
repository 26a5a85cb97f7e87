#pragma once

#include <QMessageBox>

// A message box at least as wide as its title needs in the desktop's title font, so that a window
// manager's frame shows the whole title beside its buttons; the box's own size rules apply
// otherwise. (The class library's box counts the title in the dialog font with a fixed allowance,
// which a bold title font at a high resolution outgrows.)
class CMessageBox : public QMessageBox
{
    Q_OBJECT
public:
    using QMessageBox::QMessageBox;

    // The width a frame needs for `title`: its text in the bold title font, the frame's icon and
    // three buttons (each as high as the title bar) and the bar's margins; at most the screen's.
    static int TitleWidth(const QString& title, const QWidget* on = nullptr);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FitToTitle();
};
