#pragma once

#include <QString>

class QSettings;

// The program's values in the user's settings store (organisation "Tavin Morvane"), read at
// start-up by the main dialog. Only the tip flag is ever written back.
extern QString g_ProductVersion;
extern QString g_HomeLink;
extern QString g_UpdateLink;
// The address a link takes when the store has none. The program has no web site of its own, so
// it is empty and the links that would show it stay hidden.
extern QString g_DefaultWebLink;
// The donation link's target, built in: empty for the same reason, so that link stays hidden too.
extern QString g_DonationLink;
extern bool g_ShowTipsAtStartup;

// The settings store every window uses; tests point it at a folder of their own with
// QSettings::setPath.
QSettings OpenAppSettings();

void ReadRegistrySettings();
void WriteTipDisplayFlag(bool show);
