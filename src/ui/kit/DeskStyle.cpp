#include "ui/kit/DeskStyle.h"

#include "ui/kit/Paint.h"
#include "ui/kit/Texts.h"

#include <QApplication>
#include <QHelpEvent>
#include <QStyleOption>

namespace corvantine {

namespace {

constexpr int scrollBarWidth = 10;
constexpr int shortestThumb = 28;
constexpr int menuTextInset = 26;

QRect scrollBarPart(const QStyleOptionSlider& bar, QStyle::SubControl part)
{
    const bool across = bar.orientation == Qt::Horizontal;
    const int length = across ? bar.rect.width() : bar.rect.height();
    const qint64 whole = std::max<qint64>(qint64{bar.maximum} - bar.minimum + bar.pageStep, 1);
    const int thumb =
        std::min(std::max(static_cast<int>(qint64{length} * bar.pageStep / whole), shortestThumb), length);
    const int start =
        QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition, length - thumb, bar.upsideDown);
    const auto span = [&](int from, int size) {
        return across ? QRect(from, 0, size, bar.rect.height()) : QRect(0, from, bar.rect.width(), size);
    };
    switch (part) {
    case QStyle::SC_ScrollBarGroove: return span(0, length);
    case QStyle::SC_ScrollBarSlider: return span(start, thumb);
    case QStyle::SC_ScrollBarSubPage: return span(0, start);
    case QStyle::SC_ScrollBarAddPage: return span(start + thumb, length - start - thumb);
    default: return {};
    }
}

void paintMenuItem(QPainter& painter, const QStyleOptionMenuItem& item)
{
    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        painter.fillRect(item.rect.left() + 6, item.rect.center().y(), item.rect.width() - 12, 1,
                         Theme::hairlineStrong);
        return;
    }
    const bool enabled = item.state.testFlag(QStyle::State_Enabled);
    const bool lit = enabled && item.state.testFlag(QStyle::State_Selected);
    const Ink color = lit ? Theme::white() : enabled ? Theme::text : Theme::muted;
    if (lit)
        Paint::box(painter, item.rect, 5, Theme::accent);
    if (item.checked)
        Paint::icon(painter, {item.rect.topLeft(), QSize(menuTextInset, item.rect.height())}, Icon::check, 13, color);
    const QRect line = item.rect.adjusted(menuTextInset, 0, -10, 0);
    constexpr int flags = Qt::AlignVCenter | Qt::TextHideMnemonic | Qt::TextSingleLine;
    painter.setFont(item.font);
    painter.setPen(color);
    painter.drawText(line, flags | Qt::AlignLeft, item.text.section(u'\t', 0, 0));
    painter.drawText(line, flags | Qt::AlignRight, item.text.section(u'\t', 1));
}

} // namespace

DeskStyle::DeskStyle()
    : QProxyStyle(u"Fusion"_s)
{}

void DeskStyle::polish(QApplication* application)
{
    QProxyStyle::polish(application);
    application->installEventFilter(this);
}

bool DeskStyle::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::ToolTip && !widget->toolTip().isEmpty()) {
        showTip(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget);
        event->accept();
        return true;
    }
    // Qt notes when the keyboard moves the focus, but never that the mouse has taken over again.
    if (event->type() == QEvent::MouseButtonPress)
        widget->window()->setAttribute(Qt::WA_KeyboardFocusChange, false);
    return false;
}

int DeskStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent: return scrollBarWidth;
    case PM_MenuPanelWidth: return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin: return 4;
    case PM_ToolTipLabelFrameWidth: return 6;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int DeskStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* result) const
{
    switch (hint) {
    case SH_Menu_Scrollable: return 1;
    case SH_UnderlineShortcut:
    case SH_EtchDisabledText:
    case SH_DialogButtonBox_ButtonsHaveIcons: return 0;
    case SH_LineEdit_PasswordCharacter: return u'•';
    case SH_Slider_AbsoluteSetButtons: return Qt::LeftButton;
    default: return QProxyStyle::styleHint(hint, option, widget, result);
    }
}

QSize DeskStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !item)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    return {size.width() + 2 * menuTextInset, item->menuItemType == QStyleOptionMenuItem::Separator ? 9 : 26};
}

QRect DeskStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    return control == CC_ScrollBar && bar ? scrollBarPart(*bar, part)
                                          : QProxyStyle::subControlRect(control, option, part, widget);
}

void DeskStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    switch (element) {
    case PE_PanelMenu:
    case PE_PanelTipLabel: Paint::box(*painter, option->rect, 0, Theme::raised); [[fallthrough]];
    case PE_FrameMenu: Paint::box(*painter, option->rect, 0, Theme::clear, Theme::hairlineStrong); break;
    case PE_PanelScrollAreaCorner: break;
    default: QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void DeskStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option); item && element == CE_MenuItem)
        paintMenuItem(*painter, *item);
    else
        QProxyStyle::drawControl(element, option, painter, widget);
}

void DeskStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                   const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const bool lit = bar->state.testAnyFlags(State_MouseOver | State_Sunken);
    Paint::box(*painter, scrollBarPart(*bar, SC_ScrollBarSlider).adjusted(2, 2, -2, -2), 3,
               Theme::white(lit ? 0.32 : 0.16));
}

} // namespace corvantine
