/*
 * Builds the small widgets that the signal pages share, each from a kit widget with its fonts,
 * colours and padding already chosen.
 */
#include "ui/signals/SignalPageParts.h"

namespace corvantine {

ErrorBand::ErrorBand()
    : m_banner(new Banner)
{
    setContent(Column{{.padding = narrowBand}, m_banner});
}

void ErrorBand::display(const std::optional<QString>& error)
{
    // Without an error the banner keeps its old text, but the whole band is hidden, so nobody sees
    // it.
    if (error)
        m_banner->setText(*error)->show();
    setVisible(error.has_value());
}

Label* newCaption(const QString& text)
{
    return new Label(text, Font::label, Theme::secondary);
}

ValueLine* newFigure(const QString& label, int valueSize)
{
    return new ValueLine(label, {.labelFont = Font::meta,
                                 .valueFont = Font::mono(valueSize).medium(),
                                 .labelColor = Theme::muted,
                                 .stacked = true});
}

Chip* newPatch(double fill, const TextStyle& font)
{
    return new Chip({}, Theme::muted, {.font = font, .fill = fill, .outline = 0, .radius = 6, .padding = {8, 4}});
}

} // namespace corvantine
