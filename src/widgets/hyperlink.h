#pragma once

#include "resourceids.h"

#include <QBasicTimer>
#include <QColor>
#include <QCursor>
#include <QLabel>
#include <QUrl>
#include <functional>
#include <optional>

// A static text that is a web link: link, visited and hover colours, optional underline, a link
// cursor, the target as tooltip, and a click that opens the target in the user's browser.
// Links open only through the desktop's URL opener and only for http, https and mailto; nothing
// is ever run as a command. UI thread only.
class CHyperlinkStatic : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kHoverTimerMs = 100;
    static constexpr int kShowNormal = 5; // SW_SHOW; kept for callers, the opener has no use for it
    // Results of OpenUrl, in the shell's numbering: above 32 is success.
    static constexpr int kOpenOk = 33;
    static constexpr int kOpenDenied = 5;     // not a web or mail address: refused
    static constexpr int kOpenNoHandler = 31; // the desktop has nothing to open it with

    // What opens a checked URL; returns false when nothing could open it. Tests replace it.
    using UrlOpener = std::function<bool(const QUrl&)>;
    static void SetUrlOpener(UrlOpener opener); // an empty function restores the desktop opener

    // The window text and the target; an empty one of them takes the other (as when a dialog
    // attaches the control).
    explicit CHyperlinkStatic(QWidget* parent = nullptr, const QString& text = QString(),
                              const QString& url = QString());

    static bool IsOpenableUrl(const QString& url);
    static int OpenUrl(const QString& url, int showCmd = kShowNormal);
    static QString OpenErrorText(int code);
    static void ShowOpenError(int code);

    void SetTargetUrl(const QString& url);
    const QString& GetTargetUrl() const { return m_strUrl; }
    void SetTipText(const QString& text);
    void SetUnderlineMode(int mode);
    int GetUnderlineMode() const { return m_nUnderline; }
    // An invalid hover colour means the palette's highlight colour.
    void SetColors(const QColor& link, const QColor& visited, const QColor& hover = QColor());
    QColor GetLinkColor() const { return m_crLink; }
    QColor GetVisitedColor() const { return m_crVisited; }
    QColor GetHoverColor() const { return m_crHover; }
    void SetVisited(bool visited);
    bool GetVisited() const { return m_bVisited; }
    // No cursor restores the default hand.
    void SetLinkCursor(std::optional<QCursor> cursor);
    QCursor GetLinkCursor() const { return m_cursor; }
    void SetAutoSize(bool autoSize);
    bool GetAutoSize() const { return m_bAutoSize; }

    bool IsHovered() const { return m_bHovered; }
    QColor CurrentTextColor() const;
    bool IsUnderlined() const { return m_bUnderlinedFont; }
    void FitToText();
    static QCursor DefaultLinkCursor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CopyFonts();
    void SelectFont(bool underlined);
    void Clicked();

    QColor m_crLink{0, 0, 238};
    QColor m_crVisited{85, 26, 139};
    QColor m_crHover{255, 0, 0};
    bool m_bHovered = false;
    bool m_bVisited = false;
    int m_nUnderline = -1;
    bool m_bAutoSize = true;
    QString m_strUrl;
    QFont m_fontUnderline;
    QFont m_fontPlain;
    bool m_bUnderlinedFont = false;
    QCursor m_cursor;
    QBasicTimer m_hoverTimer;
    bool m_bPressed = false;
};
