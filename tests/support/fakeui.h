#pragma once

#include "platform/uiservices.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Answers the UI services without blocking and records every box and dialog asked (thread-safe). A box with
// OK alone is answered OK; a question (and the countdown box) takes the next scripted answer, then
// m_nUnscripted. File and folder dialogs give the names set; font and colour dialogs the choice
// set, or cancel when none is.
class CFakeUi : public IUiServices
{
public:
    struct CAsked
    {
        QString m_strText;
        QString m_strCaption;
        int m_nButtons;
        int m_nIcon;
    };
    enum class EDialog
    {
        Open,
        Save,
        Folder
    };
    struct CDialogAsked
    {
        EDialog m_kind;
        QString m_strTitle;
        QString m_strFolder;
        QString m_strFilter;
        bool m_bMultiple;
    };

    // `unscripted`: the answer to a question once the script has run out.
    explicit CFakeUi(int unscripted = kIdOk) : m_nUnscripted(unscripted) {}

    int MessageBox(const QString& text, const QString& caption, int buttons, int icon) override
    {
        const CAsked asked{text, caption, buttons, icon};
        Record(m_asked, asked);
        return AnswerBox(asked);
    }
    int CountdownMessageBox(const QString& text, const QString& caption, int seconds) override
    {
        Record(m_countdowns, seconds);
        return MessageBox(text, caption, kMbOkCancel, kMbIconWarning);
    }
    QStringList GetOpenFileNames(const QString& title, const QString& folder, const QString& filter,
                                 bool multiple) override
    {
        const CDialogAsked asked{EDialog::Open, title, folder, filter, multiple};
        Record(m_dialogs, asked);
        if (m_whileOpen) m_whileOpen();
        return AnswerOpen(asked);
    }
    QString GetSaveFileName(const QString& title, const QString& folder, const QString& filter) override
    {
        const CDialogAsked asked{EDialog::Save, title, folder, filter, false};
        Record(m_dialogs, asked);
        return AnswerSave(asked);
    }
    QString GetFolder(const QString& title, const QString& folder) override
    {
        const CDialogAsked asked{EDialog::Folder, title, folder, QString(), false};
        Record(m_dialogs, asked);
        return AnswerFolder(asked);
    }
    bool GetFont(CFontChoice& font) override
    {
        Record(m_lastFontAsked, font);
        return AnswerFont(font);
    }
    bool GetColor(uint32_t& colorRef) override
    {
        Record(m_lastColorAsked, colorRef);
        return AnswerColor(colorRef);
    }

    // The boxes' texts and captions, in the order asked.
    QStringList Texts() const
    {
        QStringList texts;
        for (const CAsked& asked : m_asked)
            texts << asked.m_strText;
        return texts;
    }
    QStringList Captions() const
    {
        QStringList captions;
        for (const CAsked& asked : m_asked)
            captions << asked.m_strCaption;
        return captions;
    }
    // The folders and filters of the open dialogs, in the order asked.
    QStringList OpenFolders() const { return OpenDialogs(&CDialogAsked::m_strFolder); }
    QStringList OpenFilters() const { return OpenDialogs(&CDialogAsked::m_strFilter); }
    // The last open or save dialog, and the last folder dialog; all empty when none was asked.
    CDialogAsked LastFileDialog() const
    {
        return Last([](EDialog kind) { return kind != EDialog::Folder; });
    }
    CDialogAsked LastFolderDialog() const
    {
        return Last([](EDialog kind) { return kind == EDialog::Folder; });
    }

    static std::shared_ptr<CFakeUi> Install()
    {
        auto ui = std::make_shared<CFakeUi>();
        SetUiServices(ui);
        return ui;
    }

    // Answers; a double that answers otherwise (at random, say) replaces the Answer functions.
    std::deque<int> m_answers;
    int m_nUnscripted = kIdOk;
    QStringList m_openAnswer;
    QString m_strSaveAnswer;
    QString m_strFolderAnswer;
    std::optional<CFontChoice> m_fontAnswer;
    std::optional<uint32_t> m_colorAnswer;
    std::function<void()> m_whileOpen; // runs while an open dialog is up

    // What was asked.
    std::vector<CAsked> m_asked;
    std::vector<int> m_countdowns; // the seconds of each countdown box
    std::vector<CDialogAsked> m_dialogs;
    std::optional<CFontChoice> m_lastFontAsked;
    std::optional<uint32_t> m_lastColorAsked;

protected:
    // Called after the call is recorded, outside the lock.
    virtual int AnswerBox(const CAsked& asked)
    {
        if (asked.m_nButtons == kMbOk) return kIdOk;
        std::lock_guard lock(m_mutex);
        if (m_answers.empty()) return m_nUnscripted;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    virtual QStringList AnswerOpen(const CDialogAsked&) { return m_openAnswer; }
    virtual QString AnswerSave(const CDialogAsked&) { return m_strSaveAnswer; }
    virtual QString AnswerFolder(const CDialogAsked&) { return m_strFolderAnswer; }
    virtual bool AnswerFont(CFontChoice& font)
    {
        if (!m_fontAnswer) return false;
        font = *m_fontAnswer;
        return true;
    }
    virtual bool AnswerColor(uint32_t& colorRef)
    {
        if (!m_colorAnswer) return false;
        colorRef = *m_colorAnswer;
        return true;
    }

private:
    template <typename Kind> CDialogAsked Last(Kind wanted) const
    {
        for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it)
            if (wanted(it->m_kind)) return *it;
        return {EDialog::Open, QString(), QString(), QString(), false};
    }
    QStringList OpenDialogs(QString CDialogAsked::*field) const
    {
        QStringList values;
        for (const CDialogAsked& dialog : m_dialogs)
            if (dialog.m_kind == EDialog::Open) values << dialog.*field;
        return values;
    }
    // The services may be called from a worker thread while the UI thread is in a box.
    template <typename T> void Record(std::vector<T>& record, const T& value)
    {
        std::lock_guard lock(m_mutex);
        record.push_back(value);
    }
    template <typename T> void Record(std::optional<T>& record, const T& value)
    {
        std::lock_guard lock(m_mutex);
        record = value;
    }
    std::mutex m_mutex;
};
