#include "widgets/screenfit.h"

#include <QApplication>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

QRect Scaled(const QRect& rect, double factor)
{
    const int left = int(std::lround(rect.left() * factor));
    const int top = int(std::lround(rect.top() * factor));
    const int right = int(std::lround((rect.left() + rect.width()) * factor));
    const int bottom = int(std::lround((rect.top() + rect.height()) * factor));
    return {left, top, std::max(right - left, 1), std::max(bottom - top, 1)};
}

QFont ScaledFont(QFont font, double factor)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    else
        font.setPointSizeF(std::max(1.0, font.pointSizeF() * factor));
    return font;
}

// The frame a window manager will put around window: its own when it has been shown, else a title
// bar and thin borders.
QMargins ExpectedFrame(const QWidget* window)
{
    if (const QWindow* handle = window->windowHandle(); handle && handle->isVisible()) {
        const QMargins frame = handle->frameMargins();
        if (!frame.isNull()) return frame;
    }
    const int border = 4;
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {border, std::max(title, 24) + border, border, border};
}

QScreen* ScreenOf(const QWidget* window)
{
    if (const QWidget* parent = window->parentWidget()) return parent->screen();
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

} // namespace

void ScaleWindowContents(QWidget* window, double factor)
{
    // Every font and place is read before any changes: a parent's new font must not be scaled again
    // in the children that inherit it.
    std::vector<std::pair<QWidget*, QFont>> fonts{{window, ScaledFont(window->font(), factor)}};
    std::vector<std::pair<QWidget*, QRect>> places;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->isWindow()) continue;
        fonts.emplace_back(child, ScaledFont(child->font(), factor));
        places.emplace_back(child, Scaled(child->geometry(), factor));
    }
    for (const auto& [widget, font] : fonts)
        widget->setFont(font);
    for (const auto& [widget, place] : places)
        widget->setGeometry(place);
    const QSize size = Scaled(QRect(QPoint(), window->size()), factor).size();
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(size);
    else
        window->resize(size);
}

double FitWindowToScreen(QWidget* window)
{
    const QScreen* screen = ScreenOf(window);
    if (!screen || window->width() <= 0 || window->height() <= 0) return 1.0;
    // The frame keeps its size: the inside takes what is left of the available area.
    const QMargins frame = ExpectedFrame(window);
    const QRect available = screen->availableGeometry();
    const double factor =
        std::min({1.0, double(available.width() - frame.left() - frame.right()) / window->width(),
                  double(available.height() - frame.top() - frame.bottom()) / window->height()});
    if (factor >= 1.0 || factor <= 0.0) return 1.0;
    ScaleWindowContents(window, factor);
    return factor;
}
