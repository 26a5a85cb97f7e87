#pragma once

#include "platform/uiservices.h"

#include <QPointer>
#include <vector>

class QMessageBox;

// The UI services over Qt's message box and file dialogs, owned by the active window. The
// program installs it at start-up; tests install their own answers instead.
class CWidgetUiServices : public IUiServices
{
public:
    int MessageBox(const QString& text, const QString& caption, int buttons, int icon) override;
    QStringList GetOpenFileNames(const QString& title, const QString& folder, const QString& filter,
                                 bool multiple) override;
    QString GetSaveFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString GetFolder(const QString& title, const QString& folder) override;
    int CountdownMessageBox(const QString& text, const QString& caption, int seconds) override;
    bool EndMessageBox(const QString& text, int answer) override;
    bool GetFont(CFontChoice& font) override;
    bool GetColor(uint32_t& colorRef) override;

private:
    struct COpenBox
    {
        QPointer<QMessageBox> m_pBox;
        QString m_strText;
    };
    std::vector<COpenBox> m_open; // the boxes in exec, innermost last; UI thread
};
