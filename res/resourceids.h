#pragma once

// Control and resource ids of every window, in one place. A control's id is also its objectName
// (ControlObjectName in controls/messagewindow.h). Ids repeat across windows, as in any dialog
// template set, so each name carries its window where the plain name would be ambiguous.

// Bitmaps ("res/bitmaps/<id>.bmp") and cursors ("res/cursors/<id>.png").
enum ResourceId : int
{
    IDI_MAIN_ICON = 128,
    IDB_TIME_BIG_DIGITS = 150,
    IDB_TIME_BACKGROUND = 151,
    IDB_TIME_SMALL_DIGITS = 152,
    IDB_PAGE_BAR_CELL0 = 176, // 176..179: the page bar with cell 0..3 raised
    IDC_HAND_CURSOR = 184,
    IDC_MOVE_CURSOR = 148,      // four-way arrow
    IDC_SIZE_NWSE_CURSOR = 220, // diagonal, top-left to bottom-right
    IDC_SIZE_WE_CURSOR = 221,   // horizontal
    IDC_SIZE_NS_CURSOR = 222,   // vertical
    IDC_SIZE_NESW_CURSOR = 223, // diagonal, top-right to bottom-left
};

// Dialog templates.
enum DialogId : int
{
    IDD_MAIN_DIALOG = 102,
    IDD_TAB_PHOTOS = 129,
    IDD_TAB_BURN = 132,
    IDD_TAB_EFFECT = 251,
    IDD_TAB_STRUCTURE = 273,
};

// Main dialog (102).
constexpr int IDC_PAGE_BAR = 1000;
constexpr int IDC_CAPACITY_BAR = 1004;

// Controls shared by several windows.
constexpr int IDC_HOME_LINK = 1012;
constexpr int IDC_MODIFY_TABS = 1001;
constexpr int IDC_SETTINGS_TABS = 1190;
constexpr int IDC_TEXT_COLOR_BUTTON = 1081;
constexpr int IDC_TIME_LEFT = 1095;
constexpr int IDC_FOLDER_TREE = 1147;

// Photos page (129).

// Effects page (251).

// Structure and music page (273).

// Output page (132).

// Storyboard, thumbnail lists, project tree.

// Preview areas.

// Transition settings dialogs.

// Modify dialog and its pages.
constexpr int IDC_MODIFY_CANVAS = 1045;

// Settings, tip, about, import and effect-setting dialogs.

// Menus and their commands.
