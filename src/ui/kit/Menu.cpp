/*
 * Builds a fresh menu from a list of entries and opens it just below a rectangle of a widget. The
 * button calls its entry function each time its action runs, and widens itself to make room for a
 * chevron.
 */
#include "ui/kit/Menu.h"

#include "ui/kit/Paint.h"

#include <QMenu>

namespace corvantine {

namespace {

constexpr int chevronRoom = 16;

} // namespace

void popUpMenu(QWidget& anchor, const QRect& area, const MenuEntries& entries)
{
    if (entries.isEmpty())
        return;
    auto* menu = new QMenu(&anchor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setMinimumWidth(area.width());
    QAction* current = nullptr;
    for (const MenuEntry& entry : entries) {
        // QMenu reads a single & as a shortcut mark, so P&L goes in as P&&L to show as P&L.
        QAction* action = menu->addAction(QString(entry.text).replace(u'&', u"&&"_s));
        action->setSeparator(entry.text.isEmpty());
        action->setEnabled(entry.action != nullptr);
        action->setCheckable(entry.checked);
        action->setChecked(entry.checked);
        if (entry.action)
            QObject::connect(action, &QAction::triggered, &anchor, entry.action);
        if (entry.checked)
            current = action;
    }
    menu->popup(anchor.mapToGlobal(area.bottomLeft() + QPoint(0, 3)));
    // With several checked entries the last one is highlighted, and with none no entry is.
    menu->setActiveAction(current);
}

MenuButton::MenuButton(const QString& label, std::function<MenuEntries()> entries, const ButtonStyle& style, Icon icon)
    : Button(
        label, style, [this, entries = std::move(entries)] { popUpMenu(*this, rect(), entries()); }, icon)
{}

QSize MenuButton::sizeHint() const
{
    return Button::sizeHint() + QSize(chevronRoom, 0);
}

void MenuButton::paintLabel(QPainter& painter)
{
    const ButtonStyle& look = buttonStyle();
    // The base hint lacks chevronRoom: with padding 10 and a base hint of 90, a width of 106 gives
    // min(76, 70) = 70, and 80 gives 50.
    const int room = std::min(width() - look.padding - chevronRoom - 4, Button::sizeHint().width() - 2 * look.padding);
    Paint::iconAndText(painter, {look.padding, 0, room, height()}, symbol(), label(), look.font, look.color);
    Paint::icon(painter, {width() - chevronRoom - 4, 0, chevronRoom, height()}, Icon::chevronDown, 10,
                Theme::secondary);
}

} // namespace corvantine
