#pragma once

#include <QString>

class QWidget;
class CSkinFile;

// The skinning library: every window takes its look from a skin object of the skin file
// "tavinskinpss.smf" (style-sheet text per object name). UI thread only.
//
// The five operations in the order start-up and the windows use them:
//   SkinInitialise            once, before any window exists
//   SkinLoadFile              once, right after; windows created later are skinned from it
//   SkinSetDefaultDialogSkin  the object every dialog takes without a call of its own
//   SkinSetWindowSkin         one window drawn with a named object
//   SkinExcludeWindow         takes a window out of the default skinning: a window that paints
//                             itself keeps its own look until a SkinSetWindowSkin names one
void SkinInitialise();
bool SkinLoadFile(const QString& path);
void SkinSetDefaultDialogSkin(const QString& objectName);
void SkinSetWindowSkin(QWidget* window, const QString& objectName);
void SkinExcludeWindow(QWidget* window);

// The skin file's name in the program folder.
inline constexpr const char* kSkinFileName = "tavinskinpss.smf";
// The path start-up loads: the program folder joined with the skin file's name.
QString SkinFilePath(const QString& programFolder);

// The skin object a window was given (empty when none), and the loaded file (for tests).
QString SkinObjectOf(const QWidget* window);
const CSkinFile& LoadedSkin();
// Back to the state before SkinInitialise (tests).
void SkinShutdown();
