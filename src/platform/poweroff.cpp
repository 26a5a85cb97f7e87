/*
 * Asks logind over D-Bus whether the machine may be powered off, and then to do it, behind a
 * service that can be replaced. The installed service is shared by the whole process and guarded
 * by a mutex. PowerOffService returns a reference that is used after the lock is released, so a
 * service must stay installed, or be owned elsewhere, while a caller still uses it.
 */
#include "platform/poweroff.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <mutex>

namespace {

// org.freedesktop.login1.Manager on the system bus.
class CLogindPowerOff : public IPowerOff
{
public:
    bool CanPowerOff(QString* reason) override
    {
        QDBusInterface manager(kService, kPath, kInterface, QDBusConnection::systemBus());
        if (!manager.isValid()) return Fail(reason, manager.lastError().message());
        const QDBusReply<QString> reply = manager.call(QStringLiteral("CanPowerOff"));
        if (!reply.isValid()) return Fail(reason, reply.error().message());
        // "challenge" means logind will ask for a password itself.
        if (reply.value() == QLatin1String("yes") || reply.value() == QLatin1String("challenge")) return true;
        // Any other answer, such as "no", is a refusal and is quoted in the reason.
        return Fail(reason, QStringLiteral("Powering off is not allowed (%1).").arg(reply.value()));
    }
    bool PowerOff(QString* reason) override
    {
        QDBusInterface manager(kService, kPath, kInterface, QDBusConnection::systemBus());
        if (!manager.isValid()) return Fail(reason, manager.lastError().message());
        const QDBusReply<void> reply = manager.call(QStringLiteral("PowerOff"), false);
        // A valid reply means that logind took the request, not that the machine is already off.
        return reply.isValid() ? true : Fail(reason, reply.error().message());
    }

private:
    static bool Fail(QString* reason, const QString& text)
    {
        // An error may come without a text; the fallback keeps the reason from being empty.
        if (reason) *reason = text.isEmpty() ? QStringLiteral("The system bus did not answer.") : text;
        return false;
    }
    inline static const QString kService = QStringLiteral("org.freedesktop.login1");
    inline static const QString kPath = QStringLiteral("/org/freedesktop/login1");
    inline static const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
};

std::mutex g_powerMutex;
std::shared_ptr<IPowerOff> g_powerOff;

} // namespace

IPowerOff& PowerOffService()
{
    std::lock_guard<std::mutex> lock(g_powerMutex);
    // Null at the start and again after SetPowerOffService(nullptr); both lead to a new logind
    // service here.
    if (!g_powerOff) g_powerOff = std::make_shared<CLogindPowerOff>();
    return *g_powerOff;
}

void SetPowerOffService(std::shared_ptr<IPowerOff> service)
{
    std::lock_guard<std::mutex> lock(g_powerMutex);
    // The old service may be destroyed here with the mutex held, so its destructor must not call
    // PowerOffService or SetPowerOffService.
    g_powerOff = std::move(service);
}
