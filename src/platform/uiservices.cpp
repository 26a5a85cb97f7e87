/*
 * Keeps the installed UI services under a mutex and routes questions through them. ShowMessage and
 * EndMessageBox copy the shared pointer under the lock and call after releasing it, so an open box
 * blocks no other caller and a replaced service lives until its call returns.
 */
#include "platform/uiservices.h"

#include <QFileInfo>
#include <mutex>

namespace {
std::mutex g_uiMutex;
std::shared_ptr<IUiServices> g_ui;
} // namespace

IUiServices* UiServices()
{
    std::lock_guard<std::mutex> lock(g_uiMutex);
    return g_ui.get();
}

void SetUiServices(std::shared_ptr<IUiServices> services)
{
    std::lock_guard<std::mutex> lock(g_uiMutex);
    g_ui = std::move(services);
}

int ShowMessage(const QString& text, const QString& caption, int buttons, int icon)
{
    std::shared_ptr<IUiServices> ui;
    {
        std::lock_guard<std::mutex> lock(g_uiMutex);
        ui = g_ui;
    }
    // With no UI a yes/no question gets kIdNo, so AskReplaceFile refuses to replace.
    if (!ui) return buttons == kMbOk ? kIdOk : (buttons == kMbYesNo ? kIdNo : kIdCancel);
    return ui->MessageBox(text, caption, buttons, icon);
}

bool EndMessageBox(const QString& text, int answer)
{
    std::shared_ptr<IUiServices> ui;
    {
        std::lock_guard<std::mutex> lock(g_uiMutex);
        ui = g_ui;
    }
    return ui && ui->EndMessageBox(text, answer);
}

bool AskReplaceFile(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links, so a dangling link is caught by isSymLink().
    if (!info.exists() && !info.isSymLink()) return true;
    return ShowMessage(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(path),
                       QStringLiteral("Query"), kMbYesNo, kMbIconQuestion) == kIdYes;
}
