/*
 * Fixes the numbers that tie the code to windows, controls, menus and image files; it holds
 * constants only, with no state and no calls. Control numbers become object names and bitmap or
 * cursor numbers become file names, so a changed number alters what is looked up at run time
 * without any compile error. A control number means something only together with its window: 1001
 * is a button on one page and a tab control in another dialog. Menu command numbers, by contrast,
 * are distinct throughout, so a command can be told apart without knowing which menu sent it.
 */
#pragma once

// Control and resource ids of every window, in one place. A control's id is also its objectName
// (ControlObjectName in messages/messagewindow.h). Ids repeat across windows, as in any dialog
// template set, so each name carries its window where the plain name would be ambiguous.

// Bitmaps ("res/bitmaps/<id>.bmp") and cursors ("res/cursors/<id>.png").
enum ResourceId : int
{
    // The enum is unscoped, so its members convert to int by themselves. The number is also part
    // of a file name: IDB_TREE_ROOT leads to res/bitmaps/229.bmp, so renumbering a member means
    // renaming its file too.
    IDI_MAIN_ICON = 128,
    IDB_TIME_BIG_DIGITS = 150,
    IDB_TIME_BACKGROUND = 151,
    IDB_TIME_SMALL_DIGITS = 152,
    // A cell index added to this must stay within 0 to 3: cell 2 gives 178. From 181 on the
    // numbers are the photos toolbar's bitmaps, declared further down.
    IDB_PAGE_BAR_CELL0 = 176, // 176..179: the page bar with cell 0..3 raised
    // IDC_ marks a cursor in this enum but a control further down. 184 lies between two toolbar
    // bitmaps, 183 and 185, so the kind of image, not the number range, decides which folder it is
    // in.
    IDC_HAND_CURSOR = 184,
    IDB_TREE_ROOT = 229,
    IDB_TREE_SLIDESHOW = 230,
    IDB_TREE_SPARE = 231,
    // These run in the same order as the timing page's first four controls, 1001 to 1004, so
    // control minus 793 gives the bitmap: 1003 - 793 = 210, play. The rule ends there:
    // IDC_TIMING_UP and IDC_TIMING_DOWN would give 212 and 213, which have no name here.
    IDB_TIMING_ADD = 208, // 208..211: the timing page's add, delete, play and stop buttons
    IDB_TIMING_DELETE = 209,
    IDB_TIMING_PLAY = 210,
    IDB_TIMING_STOP = 211,
    IDB_BURN_BROWSE = 214,
    // Equal to IDC_TIP_BULB on purpose or not, the two are used differently: here 1146 names a
    // bitmap file, there it names a control.
    IDB_TIP_BULB = 1146,
    // The sizing cursors fill 220 to 223, but this one stands apart at 148, so a range test for
    // the mouse shapes would miss it.
    IDC_MOVE_CURSOR = 148,      // four-way arrow
    IDC_SIZE_NWSE_CURSOR = 220, // diagonal, top-left to bottom-right
    IDC_SIZE_WE_CURSOR = 221,   // horizontal
    IDC_SIZE_NS_CURSOR = 222,   // vertical
    IDC_SIZE_NESW_CURSOR = 223, // diagonal, top-right to bottom-left
};

// Dialog templates.
enum DialogId : int
{
    // A dialog takes its number as its object name, as the about box does with IDD_ABOUT. The list
    // is not in numeric order and the IDR_ menus lie in the same range (130 and 140, for example),
    // so search the whole header before taking a new number.
    IDD_MAIN_DIALOG = 102,
    IDD_TAB_PHOTOS = 129,
    IDD_IMPORT_PHOTOS = 228,
    IDD_TAB_BURN = 132,
    IDD_ABOUT = 133,
    IDD_SETTINGS = 134,
    IDD_EFFECT_SETTING = 136,
    IDD_SLIDESHOW_TIMING = 138,
    IDD_TIP_OF_TODAY = 224,
    // The two tab pages inside the settings dialog, IDD_SETTINGS.
    IDD_SETTINGS_NORMAL = 232,
    IDD_SETTINGS_OPTION = 233,
    IDD_TAB_EFFECT = 251,
    // The transition settings dialogs fill 253 to 270 without a gap, 18 in all. 271 and 272 are
    // taken by menus, so the run cannot grow at its end.
    IDD_TRANSITION_ALPHA = 253,
    IDD_TRANSITION_ACCORDION = 254,
    IDD_TRANSITION_BLINDS = 255,
    IDD_TRANSITION_CIRCLE = 256,
    IDD_TRANSITION_CUBE_FLY = 257,
    IDD_TRANSITION_DOOR = 258,
    IDD_TRANSITION_FLIP = 259,
    IDD_TRANSITION_FLY = 260,
    IDD_TRANSITION_POLYGON = 261,
    IDD_TRANSITION_ROTATE = 262,
    IDD_TRANSITION_SHUTTER = 263,
    IDD_TRANSITION_SPIN = 264,
    IDD_TRANSITION_TWIST = 265,
    IDD_TRANSITION_WIPE = 266,
    IDD_TRANSITION_ZOOM = 267,
    IDD_TRANSITION_SWEEP = 268,
    IDD_TRANSITION_DIAGONAL_SWEEP = 269,
    IDD_TRANSITION_CLOCK = 270,
    IDD_TAB_STRUCTURE = 273,
    IDD_MODIFY = 135,
    // 234 to 239 are pages shown inside the modify dialog, IDD_MODIFY. Their controls reuse some
    // of that dialog's own control numbers.
    IDD_ART_FONT_PAGE = 234,
    IDD_ADD_TEXT_PAGE = 235,
    IDD_EFFECT_TOOL_PAGE = 236,
    IDD_ADJUST_PAGE = 237,
    IDD_TRANSFORM_PAGE = 238,
    IDD_ADD_IMAGE_PAGE = 239,
};

// Main dialog (102).
constexpr int IDC_PAGE_BAR = 1000;
// 1002 to 1006 return on the photos page and on the timing page for unrelated buttons: 1005 is
// save here, add picture there and up on the third. Look a control up from the window that owns
// it, because QObject::findChild goes down through nested children by default and could return
// another window's control.
constexpr int IDC_MAIN_PROJECT = 1002;
constexpr int IDC_MAIN_HELP = 1003;
constexpr int IDC_CAPACITY_BAR = 1004;
constexpr int IDC_MAIN_SAVE = 1005;
constexpr int IDC_MAIN_OPEN = 1006;
// The output page uses 1341 too, for IDC_BURN_SETTINGS_LABEL.
constexpr int IDC_MAIN_UPDATE_LINK = 1341;
constexpr int IDC_MAIN_DONATION_LINK = 1342;
// Bitmap numbers, not controls. Open comes before save here (215, 216) but after it among the
// controls (1006, 1005), so no fixed offset leads from a control to its bitmap.
constexpr int IDB_MAIN_OPEN = 215;
constexpr int IDB_MAIN_SAVE = 216;
// The main window's menu bar: popup 0 "Project", popup 1 "Help".
constexpr int IDR_MAIN_MENU = 130;
// Commands start above 32767 and do not fit a signed 16-bit value, where 32771 would turn into
// -32765. The help commands are not one run: 32780 to 32787 belong to the photos page, and
// ID_HELP_TIP follows at 32788.
constexpr int ID_PROJECT_NEW = 32771;
constexpr int ID_PROJECT_OPEN = 32772;
constexpr int ID_PROJECT_SAVE = 32773;
constexpr int ID_PROJECT_SAVE_AS = 32774;
constexpr int ID_PROJECT_SETTINGS = 32775;
constexpr int ID_PROJECT_EXIT = 32776;
constexpr int ID_HELP_MANUAL = 32777;
constexpr int ID_HELP_UPDATE = 32778;
constexpr int ID_HELP_ABOUT = 32779;
constexpr int ID_HELP_TIP = 32788;

// Dialog buttons.
constexpr int IDOK = 1;
// The Windows headers define IDOK and IDCANCEL as macros with these same values. In a source that
// included them first, both names would be replaced by numbers and these declarations would not
// compile.
constexpr int IDCANCEL = 2;

// Controls shared by several windows.
constexpr int IDC_HOME_LINK = 1012;
// 1001 is also a button on several pages of the same dialog, such as IDC_TRANSFORM_ROTATE180 and
// IDC_ADDTEXT_ADD, so the number alone does not tell the tab control from a page's button.
constexpr int IDC_MODIFY_TABS = 1001;
constexpr int IDC_SETTINGS_TABS = 1190;
constexpr int IDC_TEXT_COLOR_BUTTON = 1081;
constexpr int IDC_TIME_LEFT = 1095;
constexpr int IDC_FOLDER_TREE = 1147;

// Photos page (129).
constexpr int IDC_PHOTOS_TREE = 1149;
constexpr int IDC_SLIDE_DETAIL_LIST = 1150;
// Add, delete, up and down keep this order in all three slideshow button groups: 1001 to 1004
// here, 1303 to 1306 on the effects page and 1316 to 1319 on the structure page.
constexpr int IDC_PHOTOS_ADD_SLIDESHOW = 1001;
constexpr int IDC_PHOTOS_DELETE_SLIDESHOW = 1002;
constexpr int IDC_PHOTOS_SLIDESHOW_UP = 1003;
constexpr int IDC_PHOTOS_SLIDESHOW_DOWN = 1004;
constexpr int IDC_PHOTOS_ADD_PICTURE = 1005;
constexpr int IDC_PHOTOS_DELETE_PICTURE = 1006;
constexpr int IDC_PHOTOS_ARRANGE = 1007;
constexpr int IDC_PHOTOS_ROTATE_LEFT = 1008;
constexpr int IDC_PHOTOS_ROTATE_RIGHT = 1009;
constexpr int IDC_PHOTOS_PICTURE_UP = 1013;
constexpr int IDC_PHOTOS_PICTURE_DOWN = 1014;
constexpr int IDC_PHOTOS_DURATION = 1096;
constexpr int IDC_PHOTOS_EDIT_PICTURE = 1119;
constexpr int IDC_PHOTOS_SIZE = 1120; // hidden
constexpr int IDC_PHOTOS_HIDE_NAMES = 1121;
constexpr int IDC_PHOTOS_IMPORT = 1148;
constexpr int IDC_PHOTOS_VIEW_MODE = 1151;
// The toolbar's state bitmaps.
constexpr int IDB_PHOTOS_ADD_HOVER = 183;
// The three states have no common order, so a button's bitmaps must be named one by one and not
// reached by an offset. Add is normal, pressed, hover (181, 182, 183), delete is hover, normal,
// pressed (185, 186, 187), and import even has a gap, with normal at 278 and pressed at 281.
constexpr int IDB_PHOTOS_ADD_NORMAL = 181;
constexpr int IDB_PHOTOS_ADD_PRESSED = 182;
constexpr int IDB_PHOTOS_DELETE_HOVER = 185;
constexpr int IDB_PHOTOS_DELETE_NORMAL = 186;
constexpr int IDB_PHOTOS_DELETE_PRESSED = 187;
constexpr int IDB_PHOTOS_UP_HOVER = 188;
constexpr int IDB_PHOTOS_UP_NORMAL = 189;
constexpr int IDB_PHOTOS_UP_PRESSED = 190;
constexpr int IDB_PHOTOS_DOWN_HOVER = 191;
constexpr int IDB_PHOTOS_DOWN_NORMAL = 192;
constexpr int IDB_PHOTOS_DOWN_PRESSED = 193;
constexpr int IDB_PHOTOS_ARRANGE_HOVER = 195;
constexpr int IDB_PHOTOS_ARRANGE_NORMAL = 194;
constexpr int IDB_PHOTOS_ARRANGE_PRESSED = 196;
constexpr int IDB_PHOTOS_ROTATE_LEFT_HOVER = 199;
constexpr int IDB_PHOTOS_ROTATE_LEFT_NORMAL = 197;
constexpr int IDB_PHOTOS_ROTATE_LEFT_PRESSED = 198;
constexpr int IDB_PHOTOS_ROTATE_RIGHT_HOVER = 200;
constexpr int IDB_PHOTOS_ROTATE_RIGHT_NORMAL = 201;
constexpr int IDB_PHOTOS_ROTATE_RIGHT_PRESSED = 202;
constexpr int IDB_PHOTOS_IMPORT_HOVER = 282;
constexpr int IDB_PHOTOS_IMPORT_NORMAL = 278;
constexpr int IDB_PHOTOS_IMPORT_PRESSED = 281;
constexpr int IDB_PHOTOS_VIEW_MODE_HOVER = 283;
constexpr int IDB_PHOTOS_VIEW_MODE_NORMAL = 284;
constexpr int IDB_PHOTOS_VIEW_MODE_PRESSED = 285;
constexpr int IDB_PHOTOS_HIDE_NAMES_HOVER = 288;
constexpr int IDB_PHOTOS_HIDE_NAMES_NORMAL = 287;
constexpr int IDB_PHOTOS_HIDE_NAMES_PRESSED = 286;
constexpr int IDB_PHOTOS_EDIT_HOVER = 291;
constexpr int IDB_PHOTOS_EDIT_NORMAL = 289;
constexpr int IDB_PHOTOS_EDIT_PRESSED = 290;
// The photos page's popups in IDR_TREE_MENU: 0 "Picture Rearrange", 1 "Thumbnail Size", 5 "Display Mode",
// 6 "Thumbnail popup menu".
constexpr int ID_PHOTOS_NAME_ASCENDING = 32780;
constexpr int ID_PHOTOS_NAME_DESCENDING = 32781;
constexpr int ID_PHOTOS_DATE_ASCENDING = 32782;
constexpr int ID_PHOTOS_DATE_DESCENDING = 32783;
// Each size doubles the one before, so the width is 40 shifted left by the distance from this
// command: 32786 - 32784 = 2 gives 160. ID_PHOTOS_BIG_THUMBNAIL and ID_PHOTOS_SIZE_UNUSED lie
// outside the run and do not follow the rule.
constexpr int ID_PHOTOS_SIZE_40X30 = 32784;
constexpr int ID_PHOTOS_SIZE_80X60 = 32785;
constexpr int ID_PHOTOS_SIZE_160X120 = 32786;
constexpr int ID_PHOTOS_SIZE_320X240 = 32787;
constexpr int ID_PHOTOS_BIG_THUMBNAIL = 32798;
constexpr int ID_PHOTOS_SIZE_UNUSED = 32799; // in the command table, on no menu
constexpr int ID_PHOTOS_DETAIL_LIST = 32800;
constexpr int ID_PHOTOS_MODIFY_PIC = 32817;
constexpr int ID_PHOTOS_DELETE = 32820;
constexpr int ID_PHOTOS_RESET_IMAGE_EFFECT = 32821;
// The storyboard has random commands of its own, 32812 and 32813. A handler for one pair does not
// receive the other, so a change to what random means has to reach both.
constexpr int ID_PHOTOS_RANDOM_IMAGE_EFFECT = 32822;
constexpr int ID_PHOTOS_RANDOM_TRANSITION = 32823;
constexpr int ID_PHOTOS_SET_COVER = 32824;

// Import photos from folder (228); its folder tree is IDC_FOLDER_TREE.
constexpr int IDC_IMPORT_CLEAR_ALL = 1001;

// Effects page (251).
constexpr int IDC_EFFECT_TREE = 1307;
constexpr int IDC_EFFECT_LIST = 1308;
constexpr int IDC_EFFECT_KIND_LABEL = 1184;
// 1181 to 1183 return elsewhere: 1181 is also IDC_BURN_PROFILE on the output page, and all three
// are on the effect-tool page.
constexpr int IDC_EFFECT_KIND = 1181;
constexpr int IDC_EFFECT_APPLY_KIND = 1107;
constexpr int IDC_EFFECT_PICTURE_TIME_LABEL = 1335;
constexpr int IDC_EFFECT_PICTURE_TIME = 1182;
constexpr int IDC_EFFECT_APPLY_PICTURE_TIME = 1108;
constexpr int IDC_EFFECT_TRANSITION_CUSTOM = 1001;
constexpr int IDC_EFFECT_APPLY_TRANSITION = 1310;
constexpr int IDC_EFFECT_TRANSITION_TIME_LABEL = 1336;
constexpr int IDC_EFFECT_TRANSITION_TIME = 1183;
constexpr int IDC_EFFECT_APPLY_TRANSITION_TIME = 1309;
constexpr int IDC_EFFECT_PREVIEW_FRAME = 1334;
constexpr int IDC_EFFECT_ADD_SLIDESHOW = 1303; // the four slideshow buttons stay hidden
constexpr int IDC_EFFECT_DELETE_SLIDESHOW = 1304;
constexpr int IDC_EFFECT_MOVE_UP_SLIDESHOW = 1305;
constexpr int IDC_EFFECT_MOVE_DOWN_SLIDESHOW = 1306;
constexpr int IDR_EFFECT_APPLY_MENU = 271; // sub-menus: kind, display time, transition, transition time
constexpr int ID_EFFECT_KIND_ALL = 32801;
constexpr int ID_EFFECT_KIND_SELECTED = 32802;
// Three of the four all/selected pairs are neighbours, but this one is split: its partner is
// 32808. Adding 1 to reach the "selected" command would give 32804, which applies a transition to
// all instead.
constexpr int ID_EFFECT_PICTURE_TIME_ALL = 32803;
constexpr int ID_EFFECT_TRANSITION_ALL = 32804;
constexpr int ID_EFFECT_TRANSITION_SELECTED = 32805;
constexpr int ID_EFFECT_TRANSITION_TIME_ALL = 32806;
constexpr int ID_EFFECT_TRANSITION_TIME_SELECTED = 32807;
constexpr int ID_EFFECT_PICTURE_TIME_SELECTED = 32808;

// Structure and music page (273).
constexpr int IDC_STRUCTURE_TREE = 1315;
constexpr int IDC_MUSIC_LIST = 1324;
constexpr int IDC_STRUCTURE_PREVIEW_FRAME = 1337;
constexpr int IDC_STRUCTURE_ADD_SLIDESHOW = 1316; // the four slideshow buttons stay hidden
constexpr int IDC_STRUCTURE_DELETE_SLIDESHOW = 1317;
constexpr int IDC_STRUCTURE_MOVE_UP_SLIDESHOW = 1318;
constexpr int IDC_STRUCTURE_MOVE_DOWN_SLIDESHOW = 1319;
constexpr int IDC_MUSIC_ADD = 1001;
// 1107 and 1109 are delete and up here, previous and next in the modify dialog, and delete and
// font on the text pages.
constexpr int IDC_MUSIC_DELETE = 1107;
constexpr int IDC_MUSIC_UP = 1109;
constexpr int IDC_MUSIC_DOWN = 1321;
constexpr int IDC_MUSIC_PLAY = 1112;
constexpr int IDC_MUSIC_STOP = 1322;
constexpr int IDC_PREVIEW_SLIDESHOW = 1325;
constexpr int IDC_STOP_PREVIEW = 1326;

// Output page (132).
constexpr int IDC_BURN_BROWSE = 1001;
constexpr int IDC_BURN_FOLDER_LABEL = 1031;
constexpr int IDC_BURN_OUTPUT_FOLDER = 1032;
constexpr int IDC_BURN_STATUS = 1037;
constexpr int IDC_BURN_PROGRESS = 1038;
constexpr int IDC_BURN_FREE_SPACE_BAR = 1085;
constexpr int IDC_BURN_FREE_SPACE = 1089;
constexpr int IDC_BURN_SHUTDOWN = 1092;
constexpr int IDC_BURN_CREATE = 1093;
constexpr int IDC_BURN_PROFILE = 1181;
constexpr int IDC_BURN_SETTINGS = 1339;
constexpr int IDC_BURN_PROFILE_LABEL = 1340;
constexpr int IDC_BURN_SETTINGS_LABEL = 1341;

// Storyboard, thumbnail lists, project tree.
constexpr int IDC_PHOTO_THUMBNAIL_LIST = 1030; // on the photos page
constexpr int IDC_STORYBOARD = 1312;           // on the effects page
constexpr int IDC_STORYBOARD_SCROLLBAR = 1313;
constexpr int IDC_STORYBOARD_EDIT = 1314;
constexpr int IDR_STORYBOARD_MENU = 272;   // sub-menu 0 "Image line effect", 1 "Image Line Image"
constexpr int IDR_VIEW_ACCELERATORS = 275; // Ctrl+A and Delete of the storyboard and the photo list

// Preview areas.
constexpr int IDC_TRANSITION_PREVIEW_AREA = 1311; // on the effects page
// This sits between the structure page's last slideshow button, 1319, and IDC_MUSIC_DOWN, 1321, so
// the page's controls from 1315 on leave no room to extend that button group.
constexpr int IDC_SLIDESHOW_PREVIEW_AREA = 1320;  // on the structure and music page

// Transition settings dialogs (253..270). OK and Cancel are the standard commands (1, 2) where
// the dialog has no ids of its own for them.
constexpr int IDC_ALPHA_OK = IDOK;
constexpr int IDC_ALPHA_CANCEL = IDCANCEL;
constexpr int IDC_ALPHA_DEFAULT = 1203;
// 1001 here, whereas in the other transition dialogs the random button has a number close to the
// default button's.
constexpr int IDC_ALPHA_RANDOM = 1001;
constexpr int IDC_ALPHA_NORMAL = 1204;
constexpr int IDC_ALPHA_FADE_TO_WHITE = 1206;
constexpr int IDC_ALPHA_FADE_TO_BLACK = 1205;
// 3 and 4, not the standard 1 and 2: a test against IDOK or IDCANCEL does not match this dialog's
// buttons.
constexpr int IDC_ACCORDION_OK = 3;
constexpr int IDC_ACCORDION_CANCEL = 4;
constexpr int IDC_ACCORDION_DEFAULT = 1208;
constexpr int IDC_ACCORDION_RANDOM = 1207;
constexpr int IDC_ACCORDION_LEFT_TO_RIGHT = 1209;
constexpr int IDC_ACCORDION_RIGHT_TO_LEFT = 1210;
constexpr int IDC_BLINDS_OK = IDOK;
constexpr int IDC_BLINDS_CANCEL = IDCANCEL;
constexpr int IDC_BLINDS_DEFAULT = 1212;
constexpr int IDC_BLINDS_RANDOM = 1211;
constexpr int IDC_BLINDS_WINDOW_COUNT = 1215;
constexpr int IDC_BLINDS_LEFT_TO_RIGHT = 1213;
constexpr int IDC_BLINDS_RIGHT_TO_LEFT = 1214;
constexpr int IDC_CIRCLE_OK = IDOK;
constexpr int IDC_CIRCLE_CANCEL = IDCANCEL;
constexpr int IDC_CIRCLE_DEFAULT = 1217;
constexpr int IDC_CIRCLE_RANDOM = 1216;
constexpr int IDC_CIRCLE_WIDTH = 1220;
constexpr int IDC_CIRCLE_SMALL_TO_BIG = 1218;
constexpr int IDC_CIRCLE_BIG_TO_SMALL = 1219;
constexpr int IDC_CUBE_FLY_OK = IDOK;
constexpr int IDC_CUBE_FLY_CANCEL = IDCANCEL;
constexpr int IDC_CUBE_FLY_DEFAULT = 1224;
constexpr int IDC_CUBE_FLY_RANDOM = 1223;
// 1215 and 1216 are also the window count of the blinds dialog and the random button of the circle
// dialog. The four directions are not one run either: the other two are 1221 and 1222.
constexpr int IDC_CUBE_FLY_BOTTOM_TO_UP = 1215;
constexpr int IDC_CUBE_FLY_UP_TO_BOTTOM = 1216;
constexpr int IDC_CUBE_FLY_LEFT_TO_RIGHT = 1221;
constexpr int IDC_CUBE_FLY_RIGHT_TO_LEFT = 1222;
// Where a dialog has its own OK and Cancel in the 1200s, four numbers follow each other as random,
// OK, cancel, default: 1225 to 1228 here, 1233 to 1236 for flip.
constexpr int IDC_DOOR_OK = 1226;
constexpr int IDC_DOOR_CANCEL = 1227;
constexpr int IDC_DOOR_DEFAULT = 1228;
constexpr int IDC_DOOR_RANDOM = 1225;
constexpr int IDC_DOOR_OPEN = 1229;
constexpr int IDC_DOOR_CLOSE = 1230;
constexpr int IDC_FLIP_OK = 1234;
constexpr int IDC_FLIP_CANCEL = 1235;
constexpr int IDC_FLIP_DEFAULT = 1236;
constexpr int IDC_FLIP_RANDOM = 1233;
constexpr int IDC_FLIP_VERTICAL = 1231;
constexpr int IDC_FLIP_HORIZONTAL = 1232;
constexpr int IDC_FLY_OK = 1238;
constexpr int IDC_FLY_CANCEL = 1239;
constexpr int IDC_FLY_DEFAULT = 1240;
constexpr int IDC_FLY_RANDOM = 1237;
constexpr int IDC_FLY_FLY_IN = 1241;
constexpr int IDC_FLY_FLY_OUT = 1242;
constexpr int IDC_POLYGON_OK = IDOK;
constexpr int IDC_POLYGON_CANCEL = IDCANCEL;
constexpr int IDC_POLYGON_DEFAULT = 1247;
constexpr int IDC_POLYGON_RANDOM = 1246;
constexpr int IDC_POLYGON_CORNER_COUNT = 1243;
constexpr int IDC_POLYGON_FLY_IN = 1244;
constexpr int IDC_POLYGON_FLY_OUT = 1245;
constexpr int IDC_ROTATE_OK = 1249;
constexpr int IDC_ROTATE_CANCEL = 1250;
constexpr int IDC_ROTATE_DEFAULT = 1251;
constexpr int IDC_ROTATE_RANDOM = 1248;
constexpr int IDC_ROTATE_CLOCKWISE = 1252;
constexpr int IDC_ROTATE_ANTICLOCKWISE = 1253;
constexpr int IDC_SHUTTER_OK = IDOK;
constexpr int IDC_SHUTTER_CANCEL = IDCANCEL;
constexpr int IDC_SHUTTER_DEFAULT = 1255;
constexpr int IDC_SHUTTER_RANDOM = 1254;
constexpr int IDC_SHUTTER_WIDTH = 1258;
constexpr int IDC_SHUTTER_VERTICAL = 1256;
constexpr int IDC_SHUTTER_HORIZONTAL = 1257;
constexpr int IDC_SPIN_OK = 1260;
constexpr int IDC_SPIN_CANCEL = 1261;
constexpr int IDC_SPIN_DEFAULT = 1262;
constexpr int IDC_SPIN_RANDOM = 1259;
constexpr int IDC_SPIN_CLOCKWISE = 1263;
constexpr int IDC_SPIN_ANTICLOCKWISE = 1264;
constexpr int IDC_TWIST_OK = 1266;
constexpr int IDC_TWIST_CANCEL = 1267;
constexpr int IDC_TWIST_DEFAULT = 1268;
constexpr int IDC_TWIST_RANDOM = 1265;
constexpr int IDC_TWIST_LEFT_TO_RIGHT = 1269;
constexpr int IDC_TWIST_RIGHT_TO_LEFT = 1270;
constexpr int IDC_WIPE_OK = 1276;
constexpr int IDC_WIPE_CANCEL = 1277;
constexpr int IDC_WIPE_DEFAULT = 1278;
constexpr int IDC_WIPE_RANDOM = 1275;
constexpr int IDC_WIPE_LEFT_TO_RIGHT = 1271;
constexpr int IDC_WIPE_RIGHT_TO_LEFT = 1272;
constexpr int IDC_WIPE_BOTTOM_TO_UP = 1273;
constexpr int IDC_WIPE_UP_TO_BOTTOM = 1274;
constexpr int IDC_WIPE_PUSH_YES = 1279;
constexpr int IDC_WIPE_PUSH_NO = 1280;
constexpr int IDC_ZOOM_OK = 1282;
constexpr int IDC_ZOOM_CANCEL = 1283;
constexpr int IDC_ZOOM_DEFAULT = 1284;
constexpr int IDC_ZOOM_RANDOM = 1281;
constexpr int IDC_ZOOM_ZOOM_IN = 1285;
constexpr int IDC_ZOOM_ZOOM_OUT = 1286;
constexpr int IDC_SWEEP_OK = IDOK;
constexpr int IDC_SWEEP_CANCEL = IDCANCEL;
constexpr int IDC_SWEEP_DEFAULT = 1288;
constexpr int IDC_SWEEP_RANDOM = 1287;
constexpr int IDC_SWEEP_WIDTH = 1291;
// The vertical directions have the lower numbers here (1289, 1290), while in the wipe dialog the
// horizontal ones do (1271, 1272). A direction cannot be worked out as an offset that serves both
// dialogs.
constexpr int IDC_SWEEP_LEFT_TO_RIGHT = 1292;
constexpr int IDC_SWEEP_RIGHT_TO_LEFT = 1293;
constexpr int IDC_SWEEP_BOTTOM_TO_UP = 1289;
constexpr int IDC_SWEEP_UP_TO_BOTTOM = 1290;
constexpr int IDC_DIAGONAL_SWEEP_OK = IDOK;
constexpr int IDC_DIAGONAL_SWEEP_CANCEL = IDCANCEL;
// 1292 and 1293 are random and default here, but the two horizontal directions in the sweep dialog
// just above. Right to left also comes before left to right in this dialog, 1294 against 1295.
constexpr int IDC_DIAGONAL_SWEEP_DEFAULT = 1293;
constexpr int IDC_DIAGONAL_SWEEP_RANDOM = 1292;
constexpr int IDC_DIAGONAL_SWEEP_WIDTH = 1296;
constexpr int IDC_DIAGONAL_SWEEP_LEFT_TO_RIGHT = 1295;
constexpr int IDC_DIAGONAL_SWEEP_RIGHT_TO_LEFT = 1294;
constexpr int IDC_CLOCK_OK = IDOK;
constexpr int IDC_CLOCK_CANCEL = IDCANCEL;
constexpr int IDC_CLOCK_DEFAULT = 1298;
constexpr int IDC_CLOCK_RANDOM = 1297;
constexpr int IDC_CLOCK_ONE_FINGER = 1299;
constexpr int IDC_CLOCK_TWO_FINGERS = 1300;
// Out of line with its neighbours 1299 and 1300, and equal to IDC_CIRCLE_DEFAULT, so the finger
// choices cannot be treated as a range.
constexpr int IDC_CLOCK_FOUR_FINGERS = 1217;
constexpr int IDC_CLOCK_SMOOTH_YES = 1301;
constexpr int IDC_CLOCK_SMOOTH_NO = 1302;

// Modify dialog and its pages.
constexpr int IDC_MODIFY_CANVAS = 1045;
constexpr int IDC_MODIFY_SAVE = 1043;
constexpr int IDC_MODIFY_CANCEL = 1044;
constexpr int IDC_MODIFY_BACKDROP = 1046;
// The pages inside this dialog reuse these numbers: 1107 is delete and 1109 font on the add-text
// page, and 1109 is flip on the transform page. A handler that sees only the number could take a
// page's delete for previous.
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
// 1181 and 1182 match the effects page in meaning, but 1183 does not: here it is the transition
// itself, there the transition's time. The time on this page is 1196.
constexpr int IDC_EFFECTTOOL_DISPLAY_EFFECT = 1181;
constexpr int IDC_EFFECTTOOL_DISPLAY_TIME = 1182;
// "Transform" on the effect-tool page is the transition into the next picture, and its time.
constexpr int IDC_EFFECTTOOL_TRANSFORM_EFFECT = 1183;
constexpr int IDC_EFFECTTOOL_TRANSFORM_TIME = 1196;
constexpr int IDC_ARTFONT_ADD = 1001;
constexpr int IDC_ARTFONT_DELETE = 1107;
constexpr int IDC_ARTFONT_FONT = 1109;
constexpr int IDC_ARTFONT_LIST = 1187;
constexpr int IDC_ARTFONT_EDIT = 1189;

// Settings, tip, about, import and effect-setting dialogs.
constexpr int IDC_EFFECT_SETTING_START = 1001; // hidden
constexpr int IDC_EFFECT_SETTING_PICTURE_DURATION = 1046;
constexpr int IDC_EFFECT_SETTING_IMAGE_EFFECT = 1047;
constexpr int IDC_EFFECT_SETTING_TRANSITION = 1049;
constexpr int IDC_EFFECT_SETTING_PREVIEW = 1053;
constexpr int IDC_EFFECT_SETTING_SAVE = 1054;
constexpr int IDC_EFFECT_SETTING_CANCEL = 1055;
constexpr int IDC_EFFECT_SETTING_TRANSITION_DURATION = 1056;
constexpr int IDC_EFFECT_SETTING_END = 1136; // hidden

// Slideshow timing page (138).
constexpr int IDC_TIMING_ADD = 1001;
constexpr int IDC_TIMING_DELETE = 1002;
constexpr int IDC_TIMING_PLAY = 1003;
constexpr int IDC_TIMING_STOP = 1004;
constexpr int IDC_TIMING_UP = 1005;
constexpr int IDC_TIMING_DOWN = 1006;
constexpr int IDC_TIMING_PICTURE_DURATION = 1064;
constexpr int IDC_TIMING_DURATION = 1065;
constexpr int IDC_TIMING_MUSIC_LIST = 1066;
constexpr int IDC_TIMING_TRANSITION_EFFECT = 1070;
constexpr int IDC_TIMING_RESET = 1071; // hidden
// From here on the ids belong to the about, settings and tip dialogs, not to the timing page.
constexpr int IDC_ABOUT_NOTICE = 1013;
constexpr int IDC_SETTINGS_FOLDER = 1015;
constexpr int IDC_SETTINGS_BROWSE = 1016;
constexpr int IDC_SETTINGS_STILL_TIME = 1018;
constexpr int IDC_SETTINGS_TRANSITION_TIME = 1021;
// Save and Cancel share 1025 and 1026 with the two aspect radios on the Normal page. Because that
// page lives inside the dialog, a lookup by number has to start from the page when a radio is
// wanted.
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
constexpr int IDR_TREE_MENU = 140; // also the project node's popup (2) and a slideshow node's (4)
constexpr int ID_TREE_EDIT_CAPTURE = 32789;
constexpr int ID_TREE_ADD_SLIDESHOW = 32790;
constexpr int ID_TREE_DEL_ALL_SLIDESHOW = 32791;
constexpr int ID_TREE_EDIT_MENU = 32792;
constexpr int ID_TREE_DEL_SLIDESHOW = 32793;
constexpr int ID_TREE_MOVE_UP = 32794;
constexpr int ID_TREE_MOVE_DOWN = 32795;
// Separate from ID_PROJECT_SAVE and ID_PROJECT_OPEN in the menu bar, so a handler for those does
// not receive the tree's commands.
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
// The highest command number. New commands can go on from 32827; inside the run 32810, 32818 and
// 32819 have no name here.
constexpr int ID_VIEW_DELETE = 32826;
