/*
 * Shows a styled tooltip over chosen rectangles of a widget. An event filter turns a tooltip
 * request into a lookup among the stored tools; a hit fills one popup window, created on first
 * need and then reused, and places it near the pointer. The window measures and paints separately:
 * the height helpers add up to sizeHint(), and paintEvent() walks down the same sections, so a
 * change of spacing in one has to be made in the other.
 */
#include "widgets/richtooltip.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace {
constexpr int kPad = 6;
constexpr int kGap = 4;
constexpr int kLineSpace = 5;

QFont BoldOf(const QFont& base)
{
    QFont font = base;
    font.setBold(true);
    return font;
}
} // namespace

CRichToolTipWindow::CRichToolTipWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    // Showing the tooltip leaves the active window and the keyboard focus where they are.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void CRichToolTipWindow::SetInfo(const CRichToolTipInfo& info)
{
    m_info = info;
    // Loaded before the resize, because sizeHint() reads the picture's size. The update()
    // afterwards is needed when the size stays the same and the resize therefore repaints nothing.
    m_picture = info.m_strBodyImage.isEmpty() ? QImage() : QImage(info.m_strBodyImage);
    resize(sizeHint());
    update();
}

int CRichToolTipWindow::HeaderHeight() const
{
    if (m_info.m_strHeader.isEmpty()) return 0;
    return QFontMetrics(BoldOf(font())).height() + (m_info.m_bLineAfterHeader ? kLineSpace : 0) + kGap;
}

int CRichToolTipWindow::BodyHeight() const
{
    const QFontMetrics metrics(font());
    // The width paintEvent() leaves for the text: 212 - 12 = 200, or 200 - (50 + 4) = 146 beside a
    // picture 50 wide. The lower bound of 1 keeps the wrapping width positive.
    const int textWidth =
        std::max(1, m_info.m_nWidth - 2 * kPad - (m_picture.isNull() ? 0 : m_picture.width() + kGap));
    const int text =
        m_info.m_strBody.isEmpty()
            ? 0
            : metrics.boundingRect(0, 0, textWidth, 10000, Qt::TextWordWrap, m_info.m_strBody).height();
    return std::max(text, m_picture.isNull() ? 0 : m_picture.height());
}

int CRichToolTipWindow::FooterHeight() const
{
    if (m_info.m_strFooter.isEmpty()) return 0;
    return QFontMetrics(font()).height() + (m_info.m_bLineBeforeFooter ? kLineSpace : 0) + kGap;
}

QSize CRichToolTipWindow::sizeHint() const
{
    // A header 16 pixels high with its line, and nothing else, gives 2 * 6 + 16 + 5 + 4 = 37.
    return QSize(std::max(2 * kPad + 1, m_info.m_nWidth),
                 2 * kPad + HeaderHeight() + BodyHeight() + FooterHeight());
}

void CRichToolTipWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect area = rect();
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, m_info.m_colorBegin);
    gradient.setColorAt(0.5, m_info.m_colorMiddle);
    gradient.setColorAt(1, m_info.m_colorEnd);
    p.fillRect(area, gradient);
    QColor border = m_info.m_colorText;
    border.setAlpha(140);
    p.setPen(border);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is shrunk
    // to stay inside the window.
    p.drawRect(area.adjusted(0, 0, -1, -1));

    const int left = kPad, right = area.width() - kPad;
    int y = kPad;
    QColor line = m_info.m_colorText;
    line.setAlpha(90);
    if (!m_info.m_strHeader.isEmpty()) {
        p.setFont(BoldOf(font()));
        p.setPen(m_info.m_colorText);
        const int h = QFontMetrics(BoldOf(font())).height();
        p.drawText(QRect(left, y, right - left, h), Qt::AlignLeft | Qt::AlignVCenter, m_info.m_strHeader);
        y += h;
        if (m_info.m_bLineAfterHeader) {
            p.setPen(line);
            // kLineSpace / 2 is 2 in whole numbers, so the line lies 2 pixels below the text in a
            // band of 5.
            p.drawLine(left, y + kLineSpace / 2, right, y + kLineSpace / 2);
            y += kLineSpace;
        }
        y += kGap;
    }
    p.setFont(font());
    int textLeft = left;
    if (!m_picture.isNull()) {
        p.drawImage(left, y, m_picture);
        textLeft += m_picture.width() + kGap;
    }
    p.setPen(m_info.m_colorText);
    const int body = BodyHeight();
    p.drawText(QRect(textLeft, y, right - textLeft, body), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               m_info.m_strBody);
    y += body;
    if (!m_info.m_strFooter.isEmpty()) {
        y += kGap;
        if (m_info.m_bLineBeforeFooter) {
            p.setPen(line);
            p.drawLine(left, y + kLineSpace / 2, right, y + kLineSpace / 2);
            y += kLineSpace;
        }
        p.setPen(m_info.m_colorText);
        p.drawText(QRect(left, y, right - left, QFontMetrics(font()).height()), Qt::AlignLeft,
                   m_info.m_strFooter);
    }
}

CRichToolTip::CRichToolTip(QWidget* owner) : QObject(owner)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(owner);
    // A scroll area's viewport is what receives the tooltip requests, with positions in its own
    // coordinates.
    m_pWatched = area ? area->viewport() : owner;
    if (m_pWatched) m_pWatched->installEventFilter(this);
}

CRichToolTip::~CRichToolTip()
{
    // The window has no parent that would delete it. If it was never created the pointer is null,
    // and deleting null does nothing.
    delete m_pWindow.data();
}

void CRichToolTip::AddTool(const QRect& rect, const CRichToolTipInfo& info)
{
    m_tools.push_back({rect, info});
}

void CRichToolTip::RemoveAllTools()
{
    m_tools.clear();
    Hide();
}

// The result points into m_tools, so it holds only until the next AddTool() or RemoveAllTools().
const CRichToolTipInfo* CRichToolTip::ToolAt(const QPoint& point) const
{
    // The newest tool wins where rectangles overlap.
    for (auto it = m_tools.rbegin(); it != m_tools.rend(); ++it)
        if (it->m_rect.contains(point)) return &it->m_info;
    return nullptr;
}

CRichToolTipWindow* CRichToolTip::ShownWindow() const
{
    return m_pWindow && m_pWindow->isVisible() ? m_pWindow.data() : nullptr;
}

void CRichToolTip::Hide()
{
    if (m_pWindow) m_pWindow->hide();
}

void CRichToolTip::Show(const CRichToolTipInfo& info, const QPoint& globalPos)
{
    if (!m_pWindow) m_pWindow = new CRichToolTipWindow;
    // A top-level window: it takes the look of the window it explains.
    if (m_pWatched) m_pWindow->setFont(m_pWatched->font());
    // Comes after setFont() and before the placing: SetInfo() measures with the window's font, and
    // the clamping below needs the resulting size.
    m_pWindow->SetInfo(info);
    QPoint at = globalPos + QPoint(12, 16);
    if (const QScreen* screen = m_pWatched ? m_pWatched->screen() : nullptr) {
        const QRect bounds = screen->availableGeometry();
        // On a screen spanning 0 to 1919, a window 212 wide wanted at 1812 moves back to 1919 -
        // 212 = 1707. The inner max() keeps the upper bound from falling below the lower one,
        // which std::clamp() does not allow; an oversized window starts at the left edge.
        at.setX(
            std::clamp(at.x(), bounds.left(), std::max(bounds.left(), bounds.right() - m_pWindow->width())));
        at.setY(
            std::clamp(at.y(), bounds.top(), std::max(bounds.top(), bounds.bottom() - m_pWindow->height())));
    }
    m_pWindow->move(at);
    m_pWindow->show();
}

bool CRichToolTip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pWatched) return false;
    switch (event->type()) {
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        const CRichToolTipInfo* info = ToolAt(help->pos());
        if (!info) {
            // Returning false lets the widget answer the request with a tooltip of its own.
            Hide();
            return false;
        }
        Show(*info, help->globalPos());
        return true;
    }
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::Hide:
        Hide();
        return false;
    default:
        return false;
    }
}
