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
    IDB_TIP_BULB = 1146,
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
    IDD_MODIFY = 135,
    IDD_ART_FONT_PAGE = 234,
    IDD_ADD_TEXT_PAGE = 235,
    IDD_EFFECT_TOOL_PAGE = 236,
    IDD_ADJUST_PAGE = 237,
    IDD_TRANSFORM_PAGE = 238,
    IDD_ADD_IMAGE_PAGE = 239,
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

// Effects page (251).

// Structure and music page (273).

// Output page (132).

// Storyboard, thumbnail lists, project tree.

// Preview areas.

// Transition settings dialogs.

// Modify dialog and its pages.
constexpr int IDC_MODIFY_CANVAS = 1045;
constexpr int IDC_MODIFY_SAVE = 1043;
constexpr int IDC_MODIFY_CANCEL = 1044;
constexpr int IDC_MODIFY_BACKDROP = 1046;
constexpr int IDC_MODIFY_PREVIOUS = 1107;
constexpr int IDC_MODIFY_NEXT = 1109;
constexpr int IDC_MODIFY_REMOVE = 1110;
constexpr int IDC_MODIFY_RESET = 1122;
constexpr int IDC_TRANSFORM_ROTATE180 = 1001;
constexpr int IDC_TRANSFORM_FLIP = 1109;
constexpr int IDC_TRANSFORM_CROP_FRAME = 1112;
constexpr int IDC_TRANSFORM_SCREEN_RATIO = 1167;
constexpr int IDC_TRANSFORM_MIRROR = 1168;
constexpr int IDC_TRANSFORM_CROP = 1169;
constexpr int IDC_ADDTEXT_ADD = 1001;
constexpr int IDC_ADDTEXT_EDIT = 1079;
constexpr int IDC_ADDTEXT_DELETE = 1107;
constexpr int IDC_ADDTEXT_FONT = 1109;
constexpr int IDC_ADDIMAGE_ADD = 1001;
constexpr int IDC_ADDIMAGE_DELETE = 1107;
constexpr int IDC_ADDIMAGE_LIST = 1108;
constexpr int IDC_ADDIMAGE_CATEGORY = 1163;
constexpr int IDC_ADJUST_BRIGHTNESS = 1114;
constexpr int IDC_ADJUST_CONTRAST = 1115;
constexpr int IDC_ADJUST_SHARPEN = 1116;
constexpr int IDC_EFFECTTOOL_DISPLAY_EFFECT = 1181;
constexpr int IDC_EFFECTTOOL_DISPLAY_TIME = 1182;
constexpr int IDC_EFFECTTOOL_TRANSFORM_EFFECT = 1183;
constexpr int IDC_EFFECTTOOL_TRANSFORM_TIME = 1196;
constexpr int IDC_ARTFONT_ADD = 1001;
constexpr int IDC_ARTFONT_DELETE = 1107;
constexpr int IDC_ARTFONT_FONT = 1109;
constexpr int IDC_ARTFONT_LIST = 1187;
constexpr int IDC_ARTFONT_EDIT = 1189;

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
