/*
 * One row macro holds the messages, and each use passes it a helper macro that decides what a row
 * turns into: first an enumerator, then an array element. Each helper is undefined right after its
 * use, so it does not leak into the files that include this header. A compile-time check then
 * walks the array and stops the build unless the numbers rise from row to row. A new message is
 * therefore one new row, placed by its number; the enum, the array and the check follow from it.
 */
#pragma once

// The program's private window messages (WM_USER + n), one table for every sender and receiver:
// each row names a message and its number. The enum and kUserMessages are both made from it.
#define TM_USER_MESSAGES(ROW)                                                                                \
    ROW(UM_SKIN_BUTTON_HOVER, 1)                                                                             \
    ROW(UM_EDIT_MENU, 103)                                                                                   \
    ROW(UM_ENABLE_MAIN_BUTTONS, 107)                                                                         \
    ROW(UM_SHOW_ADD_SLIDESHOW_TIP, 108)                                                                      \
    ROW(UM_MAKE_VIDEO_BUSY, 109)                                                                             \
    ROW(UM_SHOW_STARTUP_TIP, 110)                                                                            \
    ROW(UM_SAVE_PROJECT, 111)                                                                                \
    ROW(UM_LOAD_PROJECT, 112)                                                                                \
    ROW(UM_ADD_SLIDESHOW, 113)                                                                               \
    ROW(UM_DELETE_SLIDESHOW, 114)                                                                            \
    ROW(UM_DELETE_ALL_SLIDESHOWS, 115)                                                                       \
    ROW(UM_PROJECT_CHANGED, 116)                                                                             \
    ROW(UM_REFRESH_TREE_NODE, 117)                                                                           \
    ROW(UM_REFILL_PICTURE_LIST, 119)                                                                         \
    ROW(UM_PHOTOS_PAGE_UNUSED, 120)                                                                          \
    ROW(UM_REBUILD_TREE, 121)                                                                                \
    ROW(UM_THUMBNAILS_READY, 122)                                                                            \
    ROW(UM_SELECT_SLIDESHOW_NODE, 123)                                                                       \
    ROW(UM_RESET_PREVIEW_PICTURE, 124)                                                                       \
    ROW(UM_TRANSITION_ICON_CLICKED, 125)                                                                     \
    ROW(UM_COVER_CHANGED, 128)                                                                               \
    ROW(UM_DELETE_PICTURES, 130)                                                                             \
    ROW(UM_STORYBOARD_CHANGED, 131)                                                                          \
    ROW(UM_ASPECT_CHANGED, 132)                                                                              \
    ROW(UM_STOP_AUDIO_PREVIEW, 133)                                                                          \
    ROW(UM_PREVIEW_SELECTED_EFFECT, 134)                                                                     \
    ROW(UM_REMAKE_THUMBNAIL, 135)

// The row's number becomes the enumerator's value unchanged: ROW(UM_EDIT_MENU, 103) gives
// UM_EDIT_MENU = 103, with no base added here.
#define TM_USER_MESSAGE_ENUMERATOR(name, number) name = number,
// Unscoped with int beneath, so a message converts by itself to the int that PostToWindow and
// CMessageEntry take; an enum class would need a cast at each of those places.
enum UserMessage : int
{
    TM_USER_MESSAGES(TM_USER_MESSAGE_ENUMERATOR)
};
#undef TM_USER_MESSAGE_ENUMERATOR

// Every private message, in table order, for tables that must cover them all.
#define TM_USER_MESSAGE_ITEM(name, number) name,
inline constexpr UserMessage kUserMessages[] = {TM_USER_MESSAGES(TM_USER_MESSAGE_ITEM)};
#undef TM_USER_MESSAGE_ITEM

// Rising numbers: no two messages share one.
constexpr bool UserMessageNumbersRise()
{
    // Comparing neighbours is enough, since a strictly rising chain cannot repeat a number further
    // on. Gaps pass, as 117 followed by 119 does; a second 117, or a 116 after 117, returns false.
    // Starting at 1 keeps i - 1 inside the array.
    for (unsigned i = 1; i < sizeof kUserMessages / sizeof kUserMessages[0]; ++i)
        if (kUserMessages[i - 1] >= kUserMessages[i]) return false;
    return true;
}
static_assert(UserMessageNumbersRise(), "each private message has a number of its own, in table order");
