/*
 * Builds the parts of a page that runs a job, from title band to status footer. The free functions
 * return new widgets or layout items without a parent, for the caller to place in a layout.
 * RunButton, RunError and RunFooter hold no job state of their own: the page passes it to each
 * one's set() whenever it changes.
 */
#include "ui/kit/ToolPage.h"

#include "ui/kit/Sheet.h"

#include <QShortcut>

namespace corvantine {

Pane* titleBand(const QString& title, const QString& subtitle, const LayoutItem& trailing)
{
    return new Pane(
        Row{{.spacing = 12, .padding = {16, 12}},
            grow(Column{{.spacing = 2}, new Label(title, Font::title), new Paragraph(subtitle, Font::meta)}),
            trailing},
        Theme::deep);
}

Pane* inputBand(const LayoutItem& inputs)
{
    return new Pane(Column{{.padding = {16, 12}}, inputs}, Theme::card);
}

LayoutItem captioned(const QString& caption, QWidget* control)
{
    return Column{{.spacing = 4}, new Label(caption, Font::meta.medium(), Theme::muted), control};
}

Card* cardShell(const QString& title, const LayoutItem& content)
{
    return new Card(CardStyle::well(),
                    Column{new Label(u"▸ "_s + title, Font::meta.medium(), Theme::secondary), content});
}

// A minWidth above 0 gives a chip with tight padding that keeps at least that width. With 0 the
// padding is wider and the chip may shrink below its text.
Chip* solidChip(const QString& text, const Ink& color, int minWidth)
{
    // At full strength, green and amber are too bright for the text to be read on them.
    constexpr double fill = 0.42;
    auto* chip = new Chip(text, color,
                          {.font = Font::meta.medium(),
                           .fill = fill,
                           .outline = 0.7,
                           .textColor = Theme::text,
                           .radius = 6,
                           .padding = minWidth > 0 ? QSize(3, 2) : QSize(8, 4),
                           .minWidth = minWidth});
    if (minWidth == 0) {
        // A tag may be a stranger's whole sentence, and then gives way.
        chip->setMinimumWidth(24);
        // Maximum makes the size hint the upper limit, so the chip can be squeezed to 24 pixels
        // but does not stretch.
        chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    return chip;
}

void clickOnCtrlReturn(QWidget& scope, Button& button)
{
    auto* shortcut = new QShortcut(&scope);
    // Key_Return is the main key and Key_Enter the one on the keypad, which Qt tells apart.
    shortcut->setKeys({Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter});
    // Holding the keys down must not click again and again.
    shortcut->setAutoRepeat(false);
    // With the button as context, the connection ends when the button is destroyed, even if the
    // scope and its shortcut live on.
    QObject::connect(shortcut, &QShortcut::activated, &button, [&button] {
        if (!Sheet::over(button))
            button.click();
    });
}

RunButton::RunButton(const QString& label, Icon icon, QString busyLabel, int width, Action onRun)
    : Button(label, ButtonStyle::primary(), std::move(onRun), icon)
    , m_idleLabel(label)
    , m_idleIcon(icon)
    , m_busyLabel(std::move(busyLabel))
{
    // A fixed width keeps the button from changing size when its label switches between idle and
    // busy.
    dimming()->setFixedWidth(width);
    clickOnCtrlReturn(*this, *this);
}

void RunButton::set(bool running, bool canRun)
{
    Button::set(running ? m_busyLabel : m_idleLabel, running ? Icon::hourglass : m_idleIcon);
    // While running, canRun makes no difference. After set(false, false) the idle label is back,
    // but the button stays disabled.
    setEnabled(canRun && !running);
}

RunError::RunError()
{
    // However many lines a tool printed, the result keeps most of the page.
    constexpr int tallest = 160;
    setContent((new ScrollPane(Column{{.padding = {12, 8}}, m_banner}))->fitUpTo(tallest));
}

void RunError::set(const std::optional<QString>& message)
{
    m_banner->setText(message.value_or(QString()).trimmed());
    // Visibility follows whether there is a message, not whether it has text: an empty string
    // still shows the banner, and only nullopt hides it.
    setVisible(message.has_value());
}

RunFooter::RunFooter(const QString& notice, QWidget* beforeNotice)
    : m_dot(new StatusDot(Theme::muted, 8))
    , m_status(new Label({}, Font::meta, Theme::secondary, {.elide = true}))
{
    setContent(
        Row{{.padding = {16, 8}}, m_dot, grow(m_status), beforeNotice, new Label(notice, Font::meta, Theme::muted)});
    setBackground(Theme::deep);
}

void RunFooter::set(const QString& status, bool running, bool hasResult)
{
    // Running takes precedence, so a second run shows the warning colour even while the earlier
    // result is still there.
    m_dot->setColor(running ? Theme::warning : hasResult ? Theme::positive : Theme::muted);
    m_status->setText(status);
}

} // namespace corvantine
