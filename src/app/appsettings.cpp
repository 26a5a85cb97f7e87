/*
 * Keeps the values read from the user's settings store in globals. ReadRegistrySettings has to run
 * before a window reads them, and g_DefaultWebLink must be set by then, as it fills in for missing
 * links.
 */
#include "app/appsettings.h"

#include <QSettings>

QString g_ProductVersion;
QString g_HomeLink;
QString g_UpdateLink;
QString g_DefaultWebLink;
QString g_DonationLink;
bool g_ShowTipsAtStartup = false;

namespace {
const QString kVersionKey = QStringLiteral("Version");
const QString kHomeLinkKey = QStringLiteral("Link/Home");
const QString kUpdateLinkKey = QStringLiteral("Link/Update");
const QString kTipFlagKey = QStringLiteral("TipEveryDay/TipDisplayFlag");
} // namespace

QSettings OpenAppSettings()
{
    // QSettings cannot be copied; returning the temporary directly builds it in the caller.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavin Morvane"),
                     QStringLiteral("Tavin Morvane"));
}

void ReadRegistrySettings()
{
    QSettings settings = OpenAppSettings();
    g_ProductVersion = settings.value(kVersionKey, QStringLiteral("2.0.0")).toString();
    g_HomeLink = settings.value(kHomeLinkKey, g_DefaultWebLink).toString();
    g_UpdateLink = settings.value(kUpdateLinkKey, g_DefaultWebLink).toString();
    // Without a stored value the flag keeps its present state.
    if (settings.contains(kTipFlagKey))
        g_ShowTipsAtStartup = settings.value(kTipFlagKey).toString().toInt() != 0;
}

void WriteTipDisplayFlag(bool show)
{
    QSettings settings = OpenAppSettings();
    settings.setValue(kTipFlagKey, QString::number(show ? 1 : 0));
}
