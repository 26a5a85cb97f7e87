#pragma once

#include <QString>
#include <functional>

// The help is a folder of HTML pages in the program folder, "help/", laid out by the topic paths
// the help file had ("GettingStart/Getting Starte.htm"). Pages open in the user's browser.
inline constexpr const char* kHelpFolderName = "help";
inline constexpr const char* kGettingStartedTopic = "GettingStart/Getting Starte.htm";
// What the Update command shows while the settings store names no update address.
inline constexpr const char* kUpdateTopic = "update.htm";

QString HelpTopicPath(const QString& programFolder, const QString& topic);

// What opens a help page; returns false when nothing could. Tests record instead of opening.
using HelpOpener = std::function<bool(const QString& path)>;
void SetHelpOpener(HelpOpener opener); // an empty function restores the desktop opener

// Opens an existing page; false when it is missing or nothing opened it.
bool OpenHelpPage(const QString& path);
