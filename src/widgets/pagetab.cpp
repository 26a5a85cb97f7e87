/*
 * Hosts one child window per tab and carries commands from controls up the parent chain. A command
 * starts at a control's parent as a CControlCommandEvent, each receiver runs its own handler or
 * passes it on, and the accepted flag returns as the answer. In the tab control, three parallel
 * lists hold page, id and last focus under the tab bar's index, so an insertion or removal has to
 * touch the bar and every list together. m_nShown remembers the visible page, while m_bQuiet
 * separates the control's own tab changes from the user's, which alone run the activation hooks.
 */
#include "widgets/pagetab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace {

// The container counts as inside itself, and null on either side gives false.
bool IsInside(const QWidget* widget, const QWidget* container)
{
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

// First in the page's child list, which need not be the first in tab order.
QWidget* FirstChildWidget(QWidget* page)
{
    const QList<QWidget*> children = page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return children.isEmpty() ? nullptr : children.first();
}

} // namespace

// ---------------------------------------------------------------- commands

CControlCommandEvent::CControlCommandEvent(Kind kind, int id, int code, QWidget* source)
    : QEvent(EventType()), m_kind(kind), m_nId(id), m_nCode(code), m_source(source)
{
    // A QEvent starts out accepted; cleared here so that a receiver which ignores the command
    // reads as "not handled".
    setAccepted(false);
}

QEvent::Type CControlCommandEvent::EventType()
{
    // Registered once and kept: every call to registerEventType hands out a new number, and
    // event() compares against this one.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool SendCommandTo(QWidget* target, const CControlCommandEvent& event)
{
    if (!target) return false;
    // The receiver sets the accepted flag on its own copy, so the const original stays untouched
    // and each hop reports its answer through the return value.
    CControlCommandEvent copy(event.CommandKind(), event.Id(), event.Code(), event.Source());
    QCoreApplication::sendEvent(target, &copy);
    return copy.isAccepted();
}

bool SendControlCommand(QWidget* control, int code, CControlCommandEvent::Kind kind)
{
    if (!control) return false;
    return SendCommandTo(control->parentWidget(),
                         CControlCommandEvent(kind, ControlIdOf(control), code, control));
}

// A property that is missing or not a number falls through to the object name: "1001" gives 1001,
// "okButton" gives -1.
int ControlIdOf(const QWidget* control)
{
    if (!control) return -1;
    bool ok = false;
    const int fromProperty = control->property("controlId").toInt(&ok);
    if (ok) return fromProperty;
    const int fromName = control->objectName().toInt(&ok);
    return ok ? fromName : -1;
}

// ---------------------------------------------------------------- CTabPageDialog

CTabPageDialog::CTabPageDialog(int, QWidget* parent) : CTabPageDialog(parent) {}

// The parent is kept separately because InsertPage re-parents the page into the tab control;
// forwarded commands still go to the window given here.
CTabPageDialog::CTabPageDialog(QWidget* parent) : QDialog(parent), m_parentWindow(parent) {}

bool CTabPageDialog::OnCommand(int, int)
{
    return false;
}

bool CTabPageDialog::OnNotify(int, int)
{
    return false;
}

bool CTabPageDialog::OnControlEvent(int, int)
{
    return false;
}

// The page's own handler runs first, and forwarding does not depend on its answer. The command
// counts as handled when either side handled it. The return value only tells Qt that the event was
// consumed; the answer is in the accepted flag.
bool CTabPageDialog::event(QEvent* event)
{
    if (event->type() != CControlCommandEvent::EventType()) return QDialog::event(event);
    auto* command = static_cast<CControlCommandEvent*>(event);
    bool handled = false;
    bool forward = false;
    switch (command->CommandKind()) {
    case CControlCommandEvent::kCommand:
        handled = OnCommand(command->Id(), command->Code());
        forward = m_bForwardCommands;
        break;
    case CControlCommandEvent::kNotify:
        handled = OnNotify(command->Id(), command->Code());
        forward = m_bForwardNotifications;
        break;
    case CControlCommandEvent::kControlEvent:
        handled = OnControlEvent(command->Id(), command->Code());
        forward = m_bForwardEvents;
        break;
    }
    // The send stands left of the || on purpose: the other way round, a command the page had
    // handled would never reach the parent.
    if (forward && m_parentWindow) handled = SendCommandTo(m_parentWindow, *command) || handled;
    command->setAccepted(handled);
    return true;
}

// ---------------------------------------------------------------- CPageTabCtrl

CPageTabCtrl::CPageTabCtrl(QWidget* parent, int style) : QWidget(parent), m_nStyle(style)
{
    m_tabBar = new QTabBar(this);
    // The focus belongs to this control, which hands it to the active page in focusInEvent.
    m_tabBar->setFocusPolicy(Qt::NoFocus);
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    // Right and bottom share the bit 0x02, so the vertical bit decides its meaning: 0x82 puts the
    // tabs on the right, 0x02 alone at the bottom.
    if (style & kTcsVertical)
        m_tabBar->setShape((style & kTcsRight) ? QTabBar::RoundedEast : QTabBar::RoundedWest);
    else
        m_tabBar->setShape((style & kTcsBottom) ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    setFocusPolicy(Qt::TabFocus);
    connect(m_tabBar, &QTabBar::currentChanged, this, &CPageTabCtrl::OnTabChanged);
}

CPageTabCtrl::~CPageTabCtrl()
{
    // Must come before QWidget's destructor, which deletes all remaining children, a caller's
    // pages among them.
    DestroyPages();
}

// True makes the page's first child its initial focus; an override that sets the focus itself
// returns false, and InsertPage records the widget focused at that moment.
bool CPageTabCtrl::PageCreated(int, int)
{
    return true;
}

// The two activation hooks run only from OnTabChanged; ActivatePage and RemovePage switch pages
// without them.
void CPageTabCtrl::PageActivated(int, int) {}
void CPageTabCtrl::PageDeactivated(int, int) {}
void CPageTabCtrl::PageDestroyed(int, int) {}

int CPageTabCtrl::AddPage(const QString& title, int pageId, QWidget* page)
{
    return InsertPage(title, pageId, page, false);
}

int CPageTabCtrl::AddPageFromTemplate(const QString& title, int pageId, int templateId)
{
    return InsertPage(title, pageId, new CTabPageDialog(templateId, this), true);
}

int CPageTabCtrl::InsertPage(const QString& title, int pageId, QWidget* page, bool owned)
{
    if (!page) return -1;
    // The first tab added becomes current at once and signals it, before m_pages has an entry for
    // it.
    m_bQuiet = true;
    const int index = m_tabBar->addTab(title);
    m_bQuiet = false;
    if (index < 0) return -1;
    QWidget* home = page->parentWidget();
    // A page already parented to this control counts as owned and gets no home to return to.
    m_pages.append({page, owned || home == this, home == this ? nullptr : home});
    m_pageIds.append(pageId);
    page->hide();
    // Qt::Widget drops the window flags, so that a dialog is embedded as a child instead of
    // floating as its own window.
    page->setParent(this, Qt::Widget);
    // A plain button hosted directly sends its clicks here; they go on to our parent.
    if (!qobject_cast<CTabPageDialog*>(page))
        if (auto* button = qobject_cast<QAbstractButton*>(page))
            connect(button, &QAbstractButton::clicked, this,
                    [button] { SendControlCommand(button, CControlCommandEvent::kButtonClicked); });
    LayoutTabBar();
    // Without a size yet, the layout waits for resizeEvent or the page's activation.
    if (width() > 0 && height() > 0) LayoutPage(index, width(), height());
    m_savedFocus.append(PageCreated(index, pageId) ? FirstChildWidget(page) : QApplication::focusWidget());
    if (index == 0) {
        m_nShown = 0;
        page->show();
    }
    return index;
}

// A page deleted elsewhere has a null pointer here and is skipped. If the home is gone or never
// existed, the page ends up hidden and without a parent, still the caller's to delete.
void CPageTabCtrl::ReleasePage(const Page& page)
{
    if (!page.window) return;
    if (page.owned) {
        delete page.window.data();
        return;
    }
    // The caller owns it, often as a member: never deleted here, given back to its own parent.
    page.window->hide();
    page.window->setParent(page.home);
}

int CPageTabCtrl::RemovePage(int index)
{
    if (!InsideIndex(index)) return 0;
    PageDestroyed(index, m_pageIds.at(index));
    // Moves to a neighbour while all indexes are still valid: of three pages, removing active page
    // 2 shows 1, and removing active page 0 shows 1, which then becomes 0.
    if (index == GetActivePage() && GetPageCount() >= 2)
        ActivatePage(index == GetPageCount() - 1 ? index - 1 : index + 1);
    m_bQuiet = true;
    m_tabBar->removeTab(index);
    m_bQuiet = false;
    const Page page = m_pages.takeAt(index);
    m_savedFocus.removeAt(index);
    m_pageIds.removeAt(index);
    // Released only after the bar and lists agree again, since deleting or hiding a page can move
    // the focus and so reach SaveFocus.
    ReleasePage(page);
    // Indexes behind the removed tab have shifted: with page 2 shown, removing 0 makes it 1.
    // Removing the last page gives -1.
    m_nShown = m_tabBar->currentIndex();
    LayoutTabBar();
    update();
    return 1;
}

void CPageTabCtrl::DestroyPages()
{
    // The lists are cleared only after the loop, so each hook still sees a valid index and id.
    for (int i = GetPageCount() - 1; i >= 0; --i) {
        PageDestroyed(i, m_pageIds.at(i));
        ReleasePage(m_pages.at(i));
    }
    m_pages.clear();
    m_savedFocus.clear();
    m_pageIds.clear();
    m_nShown = -1;
}

// Remembers the focus only when it lies inside the page: the focus may have moved elsewhere.
void CPageTabCtrl::SaveFocus(int index)
{
    if (!InsideIndex(index)) return;
    QWidget* focus = QApplication::focusWidget();
    if (IsInside(focus, m_pages.at(index).window)) m_savedFocus[index] = focus;
}

void CPageTabCtrl::RestoreFocus(int index)
{
    if (!InsideIndex(index) || !m_pages.at(index).window) return;
    QWidget* target = m_savedFocus.at(index);
    // The saved child may have been deleted or moved out of the page; the page itself then takes
    // the focus.
    if (!IsInside(target, m_pages.at(index).window)) target = m_pages.at(index).window;
    target->setFocus(Qt::OtherFocusReason);
}

// Returns 1 on success, also when the page is already active, and 0 for an index out of range.
int CPageTabCtrl::ActivatePage(int index)
{
    if (!InsideIndex(index)) return 0;
    const int current = GetActivePage();
    if (index == current) return 1;
    if (InsideIndex(current) && m_pages.at(current).window) {
        // Saved before hiding, because hiding a page takes the focus away from its children.
        SaveFocus(current);
        m_pages.at(current).window->hide();
    }
    m_bQuiet = true;
    m_tabBar->setCurrentIndex(index);
    m_bQuiet = false;
    m_nShown = index;
    if (QWidget* page = m_pages.at(index).window) {
        LayoutPage(index, width(), height());
        page->show();
        RestoreFocus(index);
    }
    return 1;
}

// The user picked a tab: the bar has already switched, so leave the page shown before it.
void CPageTabCtrl::OnTabChanged(int index)
{
    if (m_bQuiet) return;
    // The bar already reports the new tab, so only m_nShown still knows which page to leave.
    const int old = m_nShown;
    if (InsideIndex(old)) {
        PageDeactivated(old, m_pageIds.at(old));
        if (m_pages.at(old).window) {
            SaveFocus(old);
            m_pages.at(old).window->hide();
        }
    }
    m_nShown = index;
    if (!InsideIndex(index)) return;
    if (QWidget* page = m_pages.at(index).window) {
        LayoutPage(index, width(), height());
        page->show();
        RestoreFocus(index);
    }
    PageActivated(index, m_pageIds.at(index));
}

bool CPageTabCtrl::GetPageTitle(int index, QString& title) const
{
    if (!InsideIndex(index)) return false;
    title = m_tabBar->tabText(index).left(1024);
    return true;
}

bool CPageTabCtrl::SetPageTitle(int index, const QString& title)
{
    if (!InsideIndex(index)) return false;
    m_tabBar->setTabText(index, title);
    LayoutTabBar();
    return true;
}

int CPageTabCtrl::GetPageId(int index) const
{
    return InsideIndex(index) ? m_pageIds.at(index) : -1;
}

// Returns the previous id, or -1 for an index out of range.
int CPageTabCtrl::SetPageId(int index, int pageId)
{
    if (!InsideIndex(index)) return -1;
    const int previous = m_pageIds.at(index);
    m_pageIds[index] = pageId;
    return previous;
}

int CPageTabCtrl::GetActivePage() const
{
    return GetPageCount() > 0 ? m_tabBar->currentIndex() : -1;
}

QWidget* CPageTabCtrl::GetPage(int index) const
{
    return InsideIndex(index) ? m_pages.at(index).window.data() : nullptr;
}

// With duplicate ids the first page wins; -1 when none matches.
int CPageTabCtrl::FindPageById(int pageId) const
{
    return int(m_pageIds.indexOf(pageId));
}

QWidget* CPageTabCtrl::SavedFocusOf(int index) const
{
    return InsideIndex(index) ? m_savedFocus.at(index).data() : nullptr;
}

// Takes the tab's band off one side and the margin off all four. For 300 x 200 with tabs 24 high
// on top, the page is at (4, 28), 292 x 168; with tabs at the bottom it starts at y = 4 with the
// same size. A control too small for both yields an invalid rectangle.
QRect CPageTabCtrl::PageRect(int index, int width, int height) const
{
    if (!InsideIndex(index)) return QRect();
    const QRect item = m_tabBar->tabRect(index);
    const int rows = 1;
    if (m_nStyle & kTcsVertical) {
        const int band = rows * item.width();
        const int x = (m_nStyle & kTcsRight) ? kPageMargin : band + kPageMargin;
        return QRect(x, kPageMargin, width - band - 2 * kPageMargin, height - 2 * kPageMargin);
    }
    const int band = rows * item.height();
    const int y = (m_nStyle & kTcsBottom) ? kPageMargin : band + kPageMargin;
    return QRect(kPageMargin, y, width - 2 * kPageMargin, height - band - 2 * kPageMargin);
}

void CPageTabCtrl::LayoutPage(int index, int width, int height)
{
    if (!InsideIndex(index) || !m_pages.at(index).window) return;
    m_pages.at(index).window->setGeometry(PageRect(index, width, height));
}

void CPageTabCtrl::LayoutTabBar()
{
    const QSize hint = m_tabBar->sizeHint();
    if (m_nStyle & kTcsVertical) {
        const int w = hint.width();
        m_tabBar->setGeometry((m_nStyle & kTcsRight) ? width() - w : 0, 0, w, qMin(hint.height(), height()));
    } else {
        const int h = hint.height();
        m_tabBar->setGeometry(0, (m_nStyle & kTcsBottom) ? height() - h : 0, qMin(hint.width(), width()), h);
    }
}

bool CPageTabCtrl::event(QEvent* event)
{
    if (event->type() != CControlCommandEvent::EventType()) return QWidget::event(event);
    // Commands from windows hosted directly go to our parent; its answer is ours.
    auto* command = static_cast<CControlCommandEvent*>(event);
    // Without a parent the command comes back as not handled.
    command->setAccepted(SendCommandTo(parentWidget(), *command));
    return true;
}

void CPageTabCtrl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    RestoreFocus(GetActivePage());
}

void CPageTabCtrl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    SaveFocus(GetActivePage());
}

void CPageTabCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutTabBar();
    // Only the active page follows the resize; the others are laid out when they are activated.
    LayoutPage(GetActivePage(), width(), height());
}

void CPageTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    const QRect page = PageRect(qMax(0, GetActivePage()), width(), height());
    // Grows the page by 3 pixels per side, so the frame runs in the margin and the page doesn't
    // cover it: (4, 28) 292 x 168 becomes (1, 25) 298 x 174. With no pages the whole control is
    // framed.
    frame.rect = page.isValid()
                     ? page.adjusted(-kPageMargin + 1, -kPageMargin + 1, kPageMargin - 1, kPageMargin - 1)
                     : rect();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

void FocusFirstDialogControl(QWidget* dialog)
{
    const auto inPages = [dialog](const QWidget* widget) {
        for (; widget && widget != dialog; widget = widget->parentWidget())
            if (qobject_cast<const CPageTabCtrl*>(widget)) return true;
        return false;
    };
    // The focus chain is a ring, so coming back to the dialog means no control qualified. The
    // dialog must be non-null and a top-level window, or the window() test rejects its controls.
    for (QWidget* next = dialog->nextInFocusChain(); next && next != dialog;
         next = next->nextInFocusChain()) {
        if (next->window() != dialog || !(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled() ||
            !next->isVisibleTo(dialog) || inPages(next))
            continue;
        next->setFocus(Qt::TabFocusReason);
        return;
    }
    dialog->setFocus(Qt::OtherFocusReason);
}
