/*
 * Implements a label that acts as a web or mail link: it checks the address, opens it and shows
 * hover and visited states. A left click ends in Clicked, which passes the target to OpenUrl and
 * shows the message for the returned code if it fails. Hovering starts with a mouse move and ends
 * from a polling timer. Two copies of the font, plain and underlined, are kept so that painting
 * only picks one, and the size is always measured with the underlined copy.
 */
#include "widgets/hyperlink.h"

#include "platform/uiservices.h"
#include "widgets/bitmapresource.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimerEvent>

namespace {

// One opener shared by all links, created on first use. While it is empty, OpenUrl goes to the
// desktop services.
CHyperlinkStatic::UrlOpener& Opener()
{
    static CHyperlinkStatic::UrlOpener opener;
    return opener;
}

struct OpenErrorEntry
{
    int code;
    const char* text;
};

// Codes follow the ShellExecute convention, where values up to 32 are errors. OpenErrorText
// searches by code, so gaps in the numbers are fine.
const OpenErrorEntry OpenErrorTable[] = {
    {0, "The operating system is out\nof memory or resources."},
    {2, "The specified file was not found."},
    {3, "The specified path was not found."},
    {5, "The operating system denied\naccess to the specified file."},
    {8, "There was not enough memory to complete the operation."},
    {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {26, "A sharing violation occurred. "},
    {27, "The filename association is\nincomplete or invalid."},
    {28, "The DDE transaction could not\nbe completed because the request timed out."},
    {29, "The DDE transaction failed."},
    {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
    {31, "There is no application associated\nwith the given filename extension."},
    {32, "The specified dynamic-link library was not found."},
};

// Only a well-formed web or mail address; anything else (files, scripts, custom schemes) is refused.
std::optional<QUrl> CheckedUrl(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    // Runs after trimming, so a line break at the end of the text is forgiven while one in the
    // middle refuses the address.
    for (QChar c : trimmed)
        if (c.category() == QChar::Other_Control) return std::nullopt;
    // Strict mode rejects malformed text instead of repairing it, so what is opened is what was
    // written.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (url.host().isEmpty()) return std::nullopt;
        return url;
    }
    if (scheme == QLatin1String("mailto") && !url.path().isEmpty()) return url;
    return std::nullopt;
}

} // namespace

void CHyperlinkStatic::SetUrlOpener(UrlOpener opener)
{
    Opener() = std::move(opener);
}

// Text and target stand in for each other when one is empty. The fonts must be copied before
// FitToText, which measures with m_fontUnderline.
CHyperlinkStatic::CHyperlinkStatic(QWidget* parent, const QString& text, const QString& url)
    : QLabel(text, parent), m_strUrl(url)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without tracking, moves arrive only while a button is held, and hovering would never start.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    if (m_strUrl.isEmpty()) m_strUrl = QLabel::text();
    if (QLabel::text().isEmpty()) setText(m_strUrl);
    CopyFonts();
    FitToText();
    m_cursor = DefaultLinkCursor();
    setCursor(m_cursor);
    SetUnderlineMode(-1);
    setToolTip(m_strUrl);
}

QCursor CHyperlinkStatic::DefaultLinkCursor()
{
    QCursor hand;
    if (LoadCursorResource(IDC_HAND_CURSOR, &hand)) return hand;
    return QCursor(Qt::PointingHandCursor);
}

bool CHyperlinkStatic::IsOpenableUrl(const QString& url)
{
    return CheckedUrl(url).has_value();
}

// Refuses an address that fails the check before any opener sees it. Success or failure is
// reported as a code that Clicked compares with 32.
int CHyperlinkStatic::OpenUrl(const QString& url, int /*showCmd*/)
{
    const std::optional<QUrl> checked = CheckedUrl(url);
    if (!checked) return kOpenDenied;
    const bool opened = Opener() ? Opener()(*checked) : QDesktopServices::openUrl(*checked);
    return opened ? kOpenOk : kOpenNoHandler;
}

// A code missing from the table, such as 4, gives "Unknown Error (4) occurred." after the heading.
QString CHyperlinkStatic::OpenErrorText(int code)
{
    QString text = QStringLiteral("Unable to open hyperlink:\n\n");
    for (const OpenErrorEntry& entry : OpenErrorTable)
        if (entry.code == code) return text + QString::fromLatin1(entry.text);
    return text + QStringLiteral("Unknown Error (%1) occurred.").arg(code);
}

void CHyperlinkStatic::ShowOpenError(int code)
{
    ShowMessage(OpenErrorText(code), QString(), kMbOk, kMbIconWarning);
}

// Replaces the tool tip too, so a text from SetTipText has to be set again afterwards. The shown
// text and the visited state stay.
void CHyperlinkStatic::SetTargetUrl(const QString& url)
{
    m_strUrl = url;
    FitToText();
    setToolTip(url);
}

void CHyperlinkStatic::SetTipText(const QString& text)
{
    setToolTip(text);
}

// Mode 1 underlines permanently and -1 only while hovered; other values never underline.
void CHyperlinkStatic::SetUnderlineMode(int mode)
{
    if (mode == m_nUnderline) return;
    SelectFont(mode == 1);
    m_nUnderline = mode;
}

void CHyperlinkStatic::SetColors(const QColor& link, const QColor& visited, const QColor& hover)
{
    m_crLink = link;
    m_crVisited = visited;
    // An invalid hover colour means the highlight colour of the palette at the time of this call.
    m_crHover = hover.isValid() ? hover : palette().color(QPalette::Highlight);
    update();
}

void CHyperlinkStatic::SetVisited(bool visited)
{
    m_bVisited = visited;
    update();
}

void CHyperlinkStatic::SetLinkCursor(std::optional<QCursor> cursor)
{
    m_cursor = cursor ? *cursor : DefaultLinkCursor();
    setCursor(m_cursor);
}

void CHyperlinkStatic::SetAutoSize(bool autoSize)
{
    m_bAutoSize = autoSize;
    FitToText();
}

QColor CHyperlinkStatic::CurrentTextColor() const
{
    if (m_bHovered) return m_crHover;
    return m_bVisited ? m_crVisited : m_crLink;
}

// Grows or shrinks the window to its text, keeping the edge (or middle) its alignment holds.
void CHyperlinkStatic::FitToText()
{
    if (!m_bAutoSize) return;
    const QSize extent = QFontMetrics(m_fontUnderline).size(Qt::TextSingleLine, text());
    const QRect inner = contentsRect();
    // The difference between the widget and its contents rectangle is frame and margin, which must
    // be added to the bare text size.
    const int needW = extent.width() + (width() - inner.width());
    const int needH = extent.height() + (height() - inner.height());
    QRect r = geometry();
    const int dh = needH - r.height();
    if (alignment() & Qt::AlignVCenter) {
        // Example: a box from y 10 to 29 that needs 14 pixels gives dh = -6, so the top moves to
        // 13 and the bottom to 13 + 14 - 1 = 26, taking 3 pixels off both sides. The bottom is
        // computed from the new top, so the order matters.
        r.setTop(r.top() - dh / 2);
        r.setBottom(r.top() + needH - 1);
    } else {
        r.setHeight(needH);
    }
    const int dw = needW - r.width();
    if (alignment() & Qt::AlignHCenter) {
        r.setLeft(r.left() - dw / 2);
        r.setRight(r.left() + needW - 1);
    } else if (alignment() & Qt::AlignRight) {
        // Moves only the left edge, so right-aligned text stays where it was.
        r.setLeft(r.right() - needW + 1);
    } else {
        r.setWidth(needW);
    }
    setGeometry(r);
}

void CHyperlinkStatic::CopyFonts()
{
    m_fontPlain = font();
    m_fontPlain.setUnderline(false);
    m_fontUnderline = m_fontPlain;
    m_fontUnderline.setUnderline(true);
}

// A font given after construction (or by a style sheet) replaces both copies.
void CHyperlinkStatic::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        CopyFonts();
        FitToText();
        update();
    }
}

void CHyperlinkStatic::SelectFont(bool underlined)
{
    m_bUnderlinedFont = underlined;
    update();
}

void CHyperlinkStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_bUnderlinedFont ? m_fontUnderline : m_fontPlain);
    painter.setPen(CurrentTextColor());
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, text());
}

// Only the first move begins the hover; later ones find m_bHovered set and do not restart the
// timer.
void CHyperlinkStatic::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bHovered) {
        m_bHovered = true;
        if (m_nUnderline == -1) SelectFont(true);
        update();
        m_hoverTimer.start(kHoverTimerMs, this);
    }
    QLabel::mouseMoveEvent(event);
}

// Polls the pointer position until it has left the label, then ends the hover and stops itself.
// Timers of the base class are passed on. A permanent underline (mode 1) survives the end of the
// hover.
void CHyperlinkStatic::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_hoverTimer.timerId()) {
        QLabel::timerEvent(event);
        return;
    }
    if (!rect().contains(mapFromGlobal(QCursor::pos()))) {
        m_bHovered = false;
        m_hoverTimer.stop();
        if (m_nUnderline != 1) SelectFont(false);
        update();
    }
}

void CHyperlinkStatic::mousePressEvent(QMouseEvent* event)
{
    m_bPressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void CHyperlinkStatic::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs press and release of the left button, both on the label; dragging off before
    // letting go cancels it. It is worked out before m_bPressed is cleared.
    const bool click =
        m_bPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_bPressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click) Clicked();
}

void CHyperlinkStatic::Clicked()
{
    if (m_strUrl.isEmpty()) return;
    // Ends the hover colour so that the visited colour shows at once; the next mouse move starts
    // the hover again.
    m_bHovered = false;
    const int result = OpenUrl(m_strUrl, kShowNormal);
    // Above 32 is success in the ShellExecute convention. A failure also clears a visited mark
    // from an earlier click.
    m_bVisited = result > 32;
    update();
    if (m_bVisited) return;
    QApplication::beep();
    ShowOpenError(result);
}
