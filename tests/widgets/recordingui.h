#pragma once

#include "platform/uiservices.h"
#include "widgets/bitmapresource.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <memory>
#include <optional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Answers the UI services without blocking and records what was asked.
class CRecordingUi : public IUiServices
{
public:
    struct Message
    {
        QString text;
        int icon;
    };
    QList<Message> messages;
    QString folderAnswer;
    QString lastFolderTitle;
    QString lastFolderStart;
    QStringList openAnswer;
    std::optional<CFontChoice> fontAnswer; // none: the font dialog is cancelled
    std::optional<CFontChoice> lastFontAsked;
    std::optional<uint32_t> colorAnswer; // none: the colour dialog is cancelled
    std::optional<uint32_t> lastColorAsked;

    int MessageBox(const QString& text, const QString&, int, int icon) override
    {
        messages.append({text, icon});
        return kIdOk;
    }
    QStringList GetOpenFileNames(const QString&, const QString&, const QString&, bool) override
    {
        return openAnswer;
    }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override
    {
        return openAnswer.value(0);
    }
    QString GetFolder(const QString& title, const QString& folder) override
    {
        lastFolderTitle = title;
        lastFolderStart = folder;
        return folderAnswer;
    }

    bool GetFont(CFontChoice& font) override
    {
        lastFontAsked = font;
        if (!fontAnswer) return false;
        font = *fontAnswer;
        return true;
    }
    bool GetColor(uint32_t& colorRef) override
    {
        lastColorAsked = colorRef;
        if (!colorAnswer) return false;
        colorRef = *colorAnswer;
        return true;
    }

    static std::shared_ptr<CRecordingUi> Install()
    {
        auto ui = std::make_shared<CRecordingUi>();
        SetUiServices(ui);
        return ui;
    }
};

// The widget tests share one application object, whoever makes it first.
// The resources come from the source tree.
inline void EnsureApplication()
{
    SetResourceFolder(QStringLiteral(TM_SOURCE_DIR "/res"));
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "controls_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Runs the event loop (and deferred deletes) until the condition holds or the time is up.
template <typename Condition> bool WaitFor(Condition condition, int milliseconds = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
    return true;
}
