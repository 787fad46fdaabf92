#pragma once

#include "ui/kit/Button.h"

#include <QList>

namespace corvantine {

/// An entry without an action is a note, and one without a text a separator.
struct MenuEntry {
    QString text;
    Action action;
    bool checked = false;
};

using MenuEntries = QList<MenuEntry>;

/// Opens a menu under `area` of `anchor` and returns at once.
void popUpMenu(QWidget& anchor, const QRect& area, const MenuEntries& entries);

/// A button that opens a menu, whose entries are asked for at that moment.
class MenuButton : public Button
{
    Q_OBJECT

public:
    MenuButton(const QString& label, std::function<MenuEntries()> entries,
               const ButtonStyle& style = ButtonStyle::tinted(Theme::text), Icon icon = Icon::none);

    QSize sizeHint() const override;

protected:
    void paintLabel(QPainter& painter) override;
};

} // namespace corvantine
