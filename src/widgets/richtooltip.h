#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

// A Windows colour value (0x00BBGGRR) as a colour.
inline QColor ColorFromColorRef(unsigned int colorRef)
{
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

// What one rich tooltip shows: a bold header, a body with an optional picture on its left and a
// footer, on a vertical gradient of three colours.
struct CRichToolTipInfo
{
    QString m_strHeader;
    QString m_strBody;
    QString m_strFooter;
    bool m_bLineAfterHeader = true;
    bool m_bLineBeforeFooter = false;
    QString m_strBodyImage; // picture file; empty or unreadable: none
    int m_nWidth = 212;
    QColor m_colorBegin = Qt::white;
    QColor m_colorMiddle = Qt::white;
    QColor m_colorEnd = Qt::white;
    QColor m_colorText = Qt::black;
};

// The tooltip window itself: sized from its info's width and contents.
class CRichToolTipWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CRichToolTipWindow(QWidget* parent = nullptr);
    void SetInfo(const CRichToolTipInfo& info);
    const CRichToolTipInfo& Info() const { return m_info; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int HeaderHeight() const;
    int BodyHeight() const;
    int FooterHeight() const;

    CRichToolTipInfo m_info;
    QImage m_picture;
};

// The tooltips of one window: tools are rectangles of the window (of its viewport for a scroll
// area) with their info. The kit sees the window's events first: a tooltip request over a tool
// shows that tool's tooltip and goes no further; a press, key, wheel or leave hides it.
class CRichToolTip : public QObject
{
    Q_OBJECT
public:
    explicit CRichToolTip(QWidget* owner);
    ~CRichToolTip() override;

    void AddTool(const QRect& rect, const CRichToolTipInfo& info);
    void RemoveAllTools();
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }
    // The tool at a point of the watched widget; null when there is none.
    const CRichToolTipInfo* ToolAt(const QPoint& point) const;

    // The shown tooltip, null when hidden.
    CRichToolTipWindow* ShownWindow() const;
    void Hide();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show(const CRichToolTipInfo& info, const QPoint& globalPos);

    struct CTool
    {
        QRect m_rect;
        CRichToolTipInfo m_info;
    };
    QPointer<QWidget> m_pWatched;
    std::vector<CTool> m_tools;
    QPointer<CRichToolTipWindow> m_pWindow;
};
