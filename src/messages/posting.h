#pragma once

#include "messages/usermessages.h"
#include "messages/windowroles.h"
#include "platform/usermessageevent.h"

#include <QEvent>
#include <QObject>
#include <climits>
#include <cstdint>
#include <type_traits>

class CSkinButton;

// Every private message of the program goes through this header: what each one carries, the
// windows that receive it by role, one typed poster per message sent, and the table rows that hand its
// argument to a typed handler. The event itself is platform's; the wParam/lParam words are packed
// and unpacked here and nowhere else.

// What a message carries in its wParam; void for nothing.
template <UserMessage M> struct CMessageArg
{
    using Type = void;
};
template <> struct CMessageArg<UM_SKIN_BUTTON_HOVER>
{
    using Type = CSkinButton*; // the hovered button
};
template <> struct CMessageArg<UM_ENABLE_MAIN_BUTTONS>
{
    using Type = bool; // enable
};
template <> struct CMessageArg<UM_MAKE_VIDEO_BUSY>
{
    using Type = bool; // true: the run has ended, the buttons are enabled again
};
template <> struct CMessageArg<UM_REFRESH_TREE_NODE>
{
    using Type = int; // the slideshow, -1 every one
};
template <> struct CMessageArg<UM_THUMBNAILS_READY>
{
    using Type = int; // the slideshow
};
template <> struct CMessageArg<UM_SELECT_SLIDESHOW_NODE>
{
    using Type = int; // the slideshow
};
template <> struct CMessageArg<UM_REMAKE_THUMBNAIL>
{
    using Type = int; // the picture in the current slideshow
};
template <UserMessage M> using MessageArgOf = typename CMessageArg<M>::Type;

namespace messagearg {

template <class A> intptr_t Pack(A value)
{
    if constexpr (std::is_pointer_v<A>)
        return reinterpret_cast<intptr_t>(value);
    else if constexpr (std::is_same_v<A, bool>)
        return value ? 1 : 0;
    else
        return static_cast<intptr_t>(value);
}

// A word no int holds (only a stray raw message has one) names no slideshow or picture: INT_MIN.
template <class A> A Unpack(intptr_t word)
{
    if constexpr (std::is_pointer_v<A>)
        return reinterpret_cast<A>(word);
    else if constexpr (std::is_same_v<A, bool>)
        return word != 0;
    else
        return word < INT_MIN || word > INT_MAX ? INT_MIN : static_cast<int>(word);
}

} // namespace messagearg

// The typed forms every poster below is made of.
template <UserMessage M> void PostMessageTo(QObject* target)
{
    static_assert(std::is_void_v<MessageArgOf<M>>, "this message carries an argument");
    PostUserMessage(target, M);
}
template <UserMessage M> void PostMessageTo(QObject* target, MessageArgOf<M> arg)
{
    PostUserMessage(target, M, messagearg::Pack(arg));
}
template <UserMessage M> void PostMessageToRole(WindowRole role)
{
    static_assert(std::is_void_v<MessageArgOf<M>>, "this message carries an argument");
    PostToWindow(role, M);
}
template <UserMessage M> void PostMessageToRole(WindowRole role, MessageArgOf<M> arg)
{
    PostToWindow(role, M, messagearg::Pack(arg));
}
template <UserMessage M> bool SendMessageTo(QObject* target)
{
    static_assert(std::is_void_v<MessageArgOf<M>>, "this message carries an argument");
    return SendUserMessage(target, M);
}
template <UserMessage M> bool SendMessageTo(QObject* target, MessageArgOf<M> arg)
{
    return SendUserMessage(target, M, messagearg::Pack(arg));
}

// One poster per message that the program sends. Those without a target go to the registered
// window of their role (the main dialog, the photos page); the others to the window the caller
// holds. Post... queues from any thread; Send... delivers at once and is for the UI thread. Four
// messages have a handler and no poster, as nothing sends them: UM_ENABLE_MAIN_BUTTONS,
// UM_PHOTOS_PAGE_UNUSED, UM_RESET_PREVIEW_PICTURE and UM_REMAKE_THUMBNAIL.
inline void PostSkinButtonHover(QObject* parent, CSkinButton* button)
{
    PostMessageTo<UM_SKIN_BUTTON_HOVER>(parent, button);
}
inline void PostEditMenu()
{
    PostMessageToRole<UM_EDIT_MENU>(kMainDialogWindow);
}
inline void PostShowAddSlideshowTip(QObject* photosPage)
{
    PostMessageTo<UM_SHOW_ADD_SLIDESHOW_TIP>(photosPage);
}
// Sent, so that the main dialog has taken a run's end before the page shows its result.
inline bool SendMakeVideoBusy(bool ended)
{
    return SendMessageTo<UM_MAKE_VIDEO_BUSY>(RegisteredWindow(kMainDialogWindow), ended);
}
inline void PostShowStartupTip(QObject* mainDialog)
{
    PostMessageTo<UM_SHOW_STARTUP_TIP>(mainDialog);
}
inline void PostSaveProject()
{
    PostMessageToRole<UM_SAVE_PROJECT>(kMainDialogWindow);
}
inline void PostLoadProject()
{
    PostMessageToRole<UM_LOAD_PROJECT>(kMainDialogWindow);
}
inline void PostAddSlideshow(QObject* page)
{
    PostMessageTo<UM_ADD_SLIDESHOW>(page);
}
inline void PostDeleteSlideshow(QObject* page)
{
    PostMessageTo<UM_DELETE_SLIDESHOW>(page);
}
inline void PostDeleteAllSlideshows(QObject* page)
{
    PostMessageTo<UM_DELETE_ALL_SLIDESHOWS>(page);
}
inline void PostProjectChanged()
{
    PostMessageToRole<UM_PROJECT_CHANGED>(kMainDialogWindow);
}
inline void PostRefreshTreeNode(QObject* tree, int slideshow)
{
    PostMessageTo<UM_REFRESH_TREE_NODE>(tree, slideshow);
}
inline void PostRefillPictureList()
{
    PostMessageToRole<UM_REFILL_PICTURE_LIST>(kPhotosPageWindow);
}
inline void PostRebuildTree()
{
    PostMessageToRole<UM_REBUILD_TREE>(kPhotosPageWindow);
}
inline void PostThumbnailsReady(int slideshow)
{
    PostMessageToRole<UM_THUMBNAILS_READY>(kMainDialogWindow, slideshow);
}
inline void PostSelectSlideshowNode(QObject* tree, int slideshow)
{
    PostMessageTo<UM_SELECT_SLIDESHOW_NODE>(tree, slideshow);
}
inline bool SendTransitionIconClicked(QObject* page)
{
    return SendMessageTo<UM_TRANSITION_ICON_CLICKED>(page);
}
inline void PostCoverChanged()
{
    PostMessageToRole<UM_COVER_CHANGED>(kMainDialogWindow);
}
inline void PostDeletePictures(QObject* page)
{
    PostMessageTo<UM_DELETE_PICTURES>(page);
}
inline void PostStoryboardChanged(QObject* page)
{
    PostMessageTo<UM_STORYBOARD_CHANGED>(page);
}
inline void PostAspectChanged()
{
    PostMessageToRole<UM_ASPECT_CHANGED>(kMainDialogWindow);
}
inline bool SendStopAudioPreview()
{
    return SendMessageTo<UM_STOP_AUDIO_PREVIEW>(RegisteredWindow(kMainDialogWindow));
}
inline void PostPreviewSelectedEffect(QObject* page)
{
    PostMessageTo<UM_PREVIEW_SELECTED_EFFECT>(page);
}

// One row of a window class's table of private messages. A typed row (MessageRow) hands the
// message's argument to its handler; a raw row takes wParam and lParam as they came: only the
// tests' recording windows use one, no window of the program does.
template <class T> struct CMessageEntry
{
    int m_nMessage;
    void (T::*m_pfnRaw)(intptr_t wParam, intptr_t lParam) = nullptr;
    void (*m_pfnTyped)(T& window, intptr_t wParam) = nullptr;

    void Dispatch(T& window, const CUserMessageEvent& message) const
    {
        if (m_pfnTyped)
            m_pfnTyped(window, message.WParam());
        else if (m_pfnRaw)
            (window.*m_pfnRaw)(message.WParam(), message.LParam());
    }
};

namespace messagearg {
template <class F> struct CHandler;
template <class T> struct CHandler<void (T::*)()>
{
    using Window = T;
    using Arg = void;
};
template <class T, class A> struct CHandler<void (T::*)(A)>
{
    using Window = T;
    using Arg = A;
};
} // namespace messagearg

// The row of message M for a handler that takes what M carries (nothing, or its one argument).
template <UserMessage M, auto Handler> constexpr auto MessageRow()
{
    using Traits = messagearg::CHandler<decltype(Handler)>;
    using T = typename Traits::Window;
    static_assert(std::is_same_v<typename Traits::Arg, MessageArgOf<M>>,
                  "the handler must take what the message carries");
    CMessageEntry<T> row{M};
    row.m_pfnTyped = [](T& window, [[maybe_unused]] intptr_t wParam) {
        if constexpr (std::is_void_v<MessageArgOf<M>>)
            (window.*Handler)();
        else
            (window.*Handler)(messagearg::Unpack<MessageArgOf<M>>(wParam));
    };
    return row;
}
