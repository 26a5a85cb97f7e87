#pragma once

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPushButton>
#include <QString>
#include <optional>

// Results of the button's setters.
enum SkinButtonResult : int
{
    kBtnOk = 0,
    kBtnInvalidResource = 1,
    kBtnFailedMask = 2,
    kBtnInvalidIndex = 3,
    kBtnInvalidAlign = 4,
    kBtnBadParam = 5,
    kBtnInvalidPressedStyle = 6,
};

// Window-style and dialog-code bits the button answers with (push-button types, owner draw).
enum SkinButtonStyle : unsigned
{
    kBsPushButton = 0x00,
    kBsDefPushButton = 0x01,
    kBsOwnerDraw = 0x0B,
    kBsTypeMask = 0x1F,
    kDlgcDefPushButton = 0x10,
    kDlgcUndefPushButton = 0x20,
};

// The system colours the owner-drawn controls paint with, from the application palette.
enum SysColor : int
{
    kColorBtnFace,      // face
    kColorBtnText,      // text
    kColorBtnHighlight, // lit edge
    kColor3DLight,      // inner lit edge
    kColorBtnShadow,    // shaded edge
    kColor3DDkShadow,   // outer shaded edge
};
QColor SystemColor(SysColor which);

// The owner-drawn push button of every dialog: three state bitmaps (hover, normal, pressed) whose
// key-colour pixels are transparent, a tooltip and a cursor of its own; without bitmaps a flat face
// with its text. Posts UM_SKIN_BUTTON_HOVER to its parent on mouse moves. UI thread only.
class CSkinButton : public QPushButton
{
    Q_OBJECT

public:
    enum State : int
    {
        kHover = 0,
        kNormal = 1,
        kPressed = 2,
    };
    // Indexes of the state colours.
    enum StateColor : int
    {
        kBkHover = 0,
        kFgHover = 1,
        kBkNormal = 2,
        kFgNormal = 3,
        kBkFocus = 4,
        kFgFocus = 5,
        kStateColorCount = 6,
    };
    // The colour the disabled image's key pixels are filled with and the face behind a lone hover image.
    static constexpr QRgb kDisabledKeyFill = 0xFF49'4C68;
    // The outer line of the focus mark of a flat button: the skin's accent colour.
    static constexpr QRgb kFocusMarkColor = 0xFF3F'6EA8;

    explicit CSkinButton(QWidget* parent = nullptr);
    ~CSkinButton() override;

    int LoadStateBitmaps(int hoverId, QRgb hoverKey, int normalId, QRgb normalKey, int pressedId,
                         QRgb pressedKey);
    int SetStateBitmaps(const QImage& hover, QRgb hoverKey, const QImage& normal, QRgb normalKey,
                        const QImage& pressed, QRgb pressedKey);
    void SetTipText(const QString& text, bool activate = true);
    void ActivateTip(bool activate);
    QString TipText() const { return m_strTip; }
    int SetCursorResource(int cursorId, bool repaint = true);
    bool HasOwnCursor() const { return m_cursor.has_value(); }

    void SetFlat(bool flat, bool repaint = true);
    int SetAlign(int align, bool repaint = true);
    int SetPressedStyle(int style, bool repaint = true);
    void SetDrawBorder(bool draw, bool repaint = true);
    void SetFlatFocus(bool draw, bool repaint = true);
    void SetAlwaysTrack(bool always) { m_bAlwaysTrack = always; }
    void SetTransparent(bool repaint = true);
    void SetDefaultColors(bool repaint = true);
    int SetStateColor(int index, const QColor& color, bool repaint = true);
    int GetStateColor(int index, QColor* color) const;
    int OffsetStateColor(int index, int shade, bool repaint = true);
    void SizeToContent();
    bool IsDefaultButton() const { return m_bIsDefault; }

    // The push-button style change: keeps the button owner-drawn and tracks the default-button flag;
    // returns the style the button keeps.
    unsigned OnSetStyle(unsigned style);
    // What the button answers the dialog manager: base code plus the (un)default push-button bit.
    unsigned OnGetDlgCode(unsigned baseCode = 0) const;

    bool IsHovered() const { return m_bMouseOnButton; }
    bool HasStateBitmap(int state) const
    {
        return state >= 0 && state < 3 && !m_bitmaps[state].image.isNull();
    }
    QPoint PressedOffset() const { return m_ptPressedOffset; }

protected:
    struct StateBitmap
    {
        QImage image;    // as loaded
        QImage keyed;    // key pixels transparent (the mask, built once)
        QImage disabled; // key pixels filled with kDisabledKeyFill, opaque
        QRgb key = 0;
    };

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

    virtual void DrawItem(QPainter& painter);
    virtual void DrawFace(QPainter& painter, QRect& rect);
    virtual void DrawFrame(QPainter& painter, const QRect& rect);
    virtual void DrawBitmapImage(QPainter& painter, bool hasCaption, const QRect& item, QRect* caption,
                                 bool pressed, bool disabled);
    virtual void DrawCaption(QPainter& painter, const QString& text, const QRect& item, QRect* caption,
                             bool pressed, bool disabled);

    // The mark around `outer` (the whole button when none is given).
    void DrawFocusMark(QPainter& painter, QRect outer = {}) const;
    QRect PlaceImage(bool hasCaption, const QRect& item, QRect* caption, bool pressed, QSize image) const;
    void CancelHover();
    void FreeBitmaps();
    void Repaint(bool repaint)
    {
        if (repaint) update();
    }

    bool m_bShowDisabledBitmap = true;
    QPoint m_ptImageMargin{3, 3};
    QPoint m_ptPressedOffset{1, 1};
    bool m_bIsFlat = true;
    bool m_bMouseOnButton = false;
    bool m_bDrawTransparent = false;
    bool m_bIsDefault = false;
    int m_nAlign = 0;
    bool m_bDrawBorder = true;
    bool m_bDrawFlatFocus = false;
    QColor m_crColors[kStateColorCount];
    bool m_bAlwaysTrack = true;
    QString m_strTip;
    bool m_bTipActive = false;
    StateBitmap m_bitmaps[3];
    std::optional<QCursor> m_cursor;

private:
    void OnClicked();
    void MoveFocusFromDisabled();
};
