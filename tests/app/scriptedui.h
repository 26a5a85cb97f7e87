#pragma once

#include "platform/uiservices.h"

#include <QStringList>
#include <deque>
#include <vector>

// Answers the questions from a script (Cancel once it runs out), OK boxes with OK, and the file
// dialogs with the names given; records every box.
class CScriptedUi : public IUiServices
{
public:
    struct CAsked
    {
        QString m_strText;
        QString m_strCaption;
        int m_nButtons;
        int m_nIcon;
    };
    int MessageBox(const QString& text, const QString& caption, int buttons, int icon) override
    {
        m_asked.push_back({text, caption, buttons, icon});
        // A plain OK box uses up no answer: with one kIdOk in the script, an OK box and two
        // questions return OK, OK and Cancel.
        if (buttons == kMbOk) return kIdOk;
        if (m_answers.empty()) return kIdCancel;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    QStringList GetOpenFileNames(const QString&, const QString& folder, const QString& filter, bool) override
    {
        // Open and save dialogs share these two fields, so only the latest call can be read back.
        m_strLastFolder = folder;
        m_strLastFilter = filter;
        return m_openAnswer;
    }
    QString GetSaveFileName(const QString&, const QString& folder, const QString& filter) override
    {
        m_strLastFolder = folder;
        m_strLastFilter = filter;
        return m_strSaveAnswer;
    }
    QString GetFolder(const QString&, const QString&) override { return m_strFolderAnswer; }

    QStringList Texts() const
    {
        QStringList texts;
        for (const CAsked& asked : m_asked)
            texts << asked.m_strText;
        return texts;
    }

    std::vector<CAsked> m_asked;
    // Taken from the front, one per question; the file dialog answers below stay and are given
    // again on each call.
    std::deque<int> m_answers;
    QStringList m_openAnswer;
    QString m_strSaveAnswer;
    QString m_strFolderAnswer;
    QString m_strLastFolder;
    QString m_strLastFilter;
};
