#pragma once

#include "resourceids.h"

#include <QDialog>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

class QTabBar;

// A command or notification travelling from a control up to the window that handles it (the
// stand-in for a control's command and notify messages). Accepted means handled.
class CControlCommandEvent : public QEvent
{
public:
    enum Kind : int
    {
        kCommand,
        kNotify,
        kControlEvent,
    };
    static constexpr int kButtonClicked = 0; // BN_CLICKED

    CControlCommandEvent(Kind kind, int id, int code, QWidget* source);
    static QEvent::Type EventType();
    Kind CommandKind() const { return m_kind; }
    int Id() const { return m_nId; }
    int Code() const { return m_nCode; }
    QWidget* Source() const { return m_source; }

private:
    Kind m_kind;
    int m_nId;
    int m_nCode;
    QPointer<QWidget> m_source;
};

// Sends a command from a control to its parent; true when the parent (or whoever it forwards
// to) handled it.
bool SendControlCommand(QWidget* control, int code,
                        CControlCommandEvent::Kind kind = CControlCommandEvent::kCommand);
bool SendCommandTo(QWidget* target, const CControlCommandEvent& event);
// A control's id: its "controlId" property, else its object name as a number, else -1.
int ControlIdOf(const QWidget* control);

// A dialog page hosted by CPageTabCtrl. Enter and Escape inside it close nothing. Commands from its
// controls are its own; with a switch on they also go to the parent window given at construction.
class CTabPageDialog : public QDialog
{
    Q_OBJECT
public:
    CTabPageDialog(int templateId, QWidget* parent);
    explicit CTabPageDialog(QWidget* parent = nullptr);

    void SetForwardCommands(bool on) { m_bForwardCommands = on; }
    void SetForwardControlEvents(bool on) { m_bForwardEvents = on; }
    void SetForwardNotifications(bool on) { m_bForwardNotifications = on; }

    void accept() override {}
    void reject() override {}

protected:
    // The page's own handling; true when handled.
    virtual bool OnCommand(int id, int code);
    virtual bool OnNotify(int id, int code);
    virtual bool OnControlEvent(int id, int code);
    bool event(QEvent* event) override;

private:
    QPointer<QWidget> m_parentWindow;
    bool m_bForwardCommands = false;
    bool m_bForwardEvents = false;
    bool m_bForwardNotifications = false;
};

// A tab control hosting one child window per tab: it re-parents each page into itself, lays it
// out inside the tab area, shows only the selected tab's page, remembers per page which child had
// the focus, and passes commands of the windows it hosts directly on to its own parent.
// UI thread only.
class CPageTabCtrl : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTcsBottom = 0x02; // or, with kTcsVertical, tabs on the right
    static constexpr int kTcsRight = 0x02;
    static constexpr int kTcsVertical = 0x80;
    static constexpr int kPageMargin = 4;

    explicit CPageTabCtrl(QWidget* parent = nullptr, int style = 0);
    ~CPageTabCtrl() override;

    int AddPage(const QString& title, int pageId, QWidget* page);
    int AddPageFromTemplate(const QString& title, int pageId, int templateId);
    int RemovePage(int index);
    int ActivatePage(int index);

    int GetPageCount() const { return int(m_pages.size()); }
    bool GetPageTitle(int index, QString& title) const;
    bool SetPageTitle(int index, const QString& title);
    int GetPageId(int index) const;
    int SetPageId(int index, int pageId);
    int GetActivePage() const;
    QWidget* GetPage(int index) const;
    int FindPageById(int pageId) const;
    QWidget* SavedFocusOf(int index) const;

    QTabBar* TabBar() const { return m_tabBar; }
    // Where a page sits for a client size of width x height.
    QRect PageRect(int index, int width, int height) const;
    // Destroys every page, last first, with PageDestroyed for each; runs on destruction too (a
    // subclass whose hooks must see it calls it from its own destructor). Pages the control made
    // (or that were made as its children) are deleted; a caller's page is hidden and handed back to
    // the parent it had when it was added, which deletes it as usual.
    void DestroyPages();

protected:
    virtual bool PageCreated(int index, int pageId);
    virtual void PageActivated(int index, int pageId);
    virtual void PageDeactivated(int index, int pageId);
    virtual void PageDestroyed(int index, int pageId);

    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Page
    {
        QPointer<QWidget> window;
        bool owned = false;
        QPointer<QWidget> home; // the caller's page goes back there when it leaves the control
    };

    int InsertPage(const QString& title, int pageId, QWidget* page, bool owned);
    void LayoutPage(int index, int width, int height);
    void LayoutTabBar();
    void OnTabChanged(int index);
    void SaveFocus(int index);
    void RestoreFocus(int index);
    void ReleasePage(const Page& page);
    bool InsideIndex(int index) const { return index >= 0 && index < GetPageCount(); }

    QList<Page> m_pages;
    QList<QPointer<QWidget>> m_savedFocus;
    QList<int> m_pageIds;
    QTabBar* m_tabBar = nullptr;
    int m_nStyle = 0;
    int m_nShown = -1;
    bool m_bQuiet = false; // programmatic tab changes call no hooks
};

// Where a dialog with pages starts once they are set up: activating a page focused its first child,
// and inside a page Enter and Escape do nothing, so the dialog would open deaf to both. The
// dialog's first own control that takes the focus by Tab, outside every tab control, takes it
// instead, as a dialog's first control does when its start has run.
void FocusFirstDialogControl(QWidget* dialog);
