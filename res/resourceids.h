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
    IDB_TREE_ROOT = 229,
    IDB_TREE_SLIDESHOW = 230,
    IDB_TREE_SPARE = 231,
    IDB_TIP_BULB = 1146,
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
    IDD_ABOUT = 133,
    IDD_SETTINGS = 134,
    IDD_TIP_OF_TODAY = 224,
    IDD_SETTINGS_NORMAL = 232,
    IDD_SETTINGS_OPTION = 233,
    IDD_TAB_EFFECT = 251,
    IDD_TAB_STRUCTURE = 273,
};

// Main dialog (102).
constexpr int IDC_PAGE_BAR = 1000;
constexpr int IDC_CAPACITY_BAR = 1004;

// Dialog buttons.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Controls shared by several windows.
constexpr int IDC_HOME_LINK = 1012;
constexpr int IDC_MODIFY_TABS = 1001;
constexpr int IDC_SETTINGS_TABS = 1190;
constexpr int IDC_TEXT_COLOR_BUTTON = 1081;
constexpr int IDC_TIME_LEFT = 1095;
constexpr int IDC_FOLDER_TREE = 1147;

// Photos page (129).
constexpr int IDC_PHOTOS_TREE = 1149;
constexpr int IDC_SLIDE_DETAIL_LIST = 1150;

// Effects page (251).
constexpr int IDC_EFFECT_TREE = 1307;

// Structure and music page (273).
constexpr int IDC_STRUCTURE_TREE = 1315;
constexpr int IDC_MUSIC_LIST = 1324;

// Output page (132).

// Storyboard, thumbnail lists, project tree.
constexpr int IDC_PHOTO_THUMBNAIL_LIST = 1030; // on the photos page
constexpr int IDC_STORYBOARD = 1312;           // on the effects page
constexpr int IDC_STORYBOARD_SCROLLBAR = 1313;
constexpr int IDC_STORYBOARD_EDIT = 1314;
constexpr int IDR_STORYBOARD_MENU = 272;  // sub-menu 0 "Image line effect", 1 "Image Line Image"
constexpr int IDR_VIEW_ACCELERATORS = 275; // Ctrl+A and Delete of the storyboard and the photo list

// Preview areas.
constexpr int IDC_TRANSITION_PREVIEW_AREA = 1311; // on the effects page
constexpr int IDC_SLIDESHOW_PREVIEW_AREA = 1320;  // on the structure and music page

// Transition settings dialogs.

// Modify dialog and its pages.
constexpr int IDC_MODIFY_CANVAS = 1045;

// Settings, tip, about, import and effect-setting dialogs.
constexpr int IDC_ABOUT_NOTICE = 1013;
constexpr int IDC_SETTINGS_FOLDER = 1015;
constexpr int IDC_SETTINGS_BROWSE = 1016;
constexpr int IDC_SETTINGS_STILL_TIME = 1018;
constexpr int IDC_SETTINGS_TRANSITION_TIME = 1021;
constexpr int IDC_SETTINGS_SAVE = 1025; // on the dialog
constexpr int IDC_SETTINGS_CANCEL = 1026;
constexpr int IDC_SETTINGS_ASPECT_4_3 = 1025; // on the Normal page
constexpr int IDC_SETTINGS_ASPECT_16_9 = 1026;
constexpr int IDC_SETTINGS_LOOP_AUDIO = 1153;
constexpr int IDC_SETTINGS_RANDOM_TRANSITION = 1154;
constexpr int IDC_SETTINGS_RANDOM_IMAGE_EFFECT = 1155;
constexpr int IDC_ABOUT_PRODUCT = 1135;
constexpr int IDC_TIP_FRAME = 1140;
constexpr int IDC_TIP_TEXT = 1141;
constexpr int IDC_TIP_NEXT = 1142;
constexpr int IDC_TIP_FOOTER = 1143;
constexpr int IDC_TIP_HEADER = 1144;
constexpr int IDC_TIP_STARTUP = 1145;
constexpr int IDC_TIP_BULB = 1146;

// Menus and their commands.
constexpr int IDR_TREE_MENU = 140; // popup 2: the project node, popup 4: a slideshow node
constexpr int ID_TREE_EDIT_CAPTURE = 32789;
constexpr int ID_TREE_ADD_SLIDESHOW = 32790;
constexpr int ID_TREE_DEL_ALL_SLIDESHOW = 32791;
constexpr int ID_TREE_EDIT_MENU = 32792;
constexpr int ID_TREE_DEL_SLIDESHOW = 32793;
constexpr int ID_TREE_MOVE_UP = 32794;
constexpr int ID_TREE_MOVE_DOWN = 32795;
constexpr int ID_TREE_SAVE_PROJECT = 32796;
constexpr int ID_TREE_LOAD_PROJECT = 32797;
constexpr int ID_STORYBOARD_EDIT_TRANSITION_TIME = 32809;
constexpr int ID_STORYBOARD_PREVIEW = 32811;
constexpr int ID_STORYBOARD_RANDOM_IMAGE_EFFECT = 32812;
constexpr int ID_STORYBOARD_RANDOM_TRANSITION = 32813;
constexpr int ID_STORYBOARD_EDIT_IMAGE_TIME = 32814;
constexpr int ID_STORYBOARD_DELETE_IMAGE = 32815;
constexpr int ID_STORYBOARD_NO_IMAGE_EFFECT = 32816;
constexpr int ID_VIEW_SELECT_ALL = 32825;
constexpr int ID_VIEW_DELETE = 32826;
