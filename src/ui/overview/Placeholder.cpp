/*
 * Centres a tiled icon above a note by placing a flexible spacer before and after the pair, so
 * both stay in the middle at any height.
 */
#include "ui/overview/Placeholder.h"

#include "ui/kit/Indicators.h"

namespace corvantine {

Placeholder::Placeholder(Icon icon, const QString& text)
    : m_note(new EmptyNote(text))
{
    m_note->setContentsMargins({});
    setContent(Column{{.spacing = 12, .align = Align::centre},
                      Spacer{},
                      (new IconView(icon, 20, Theme::muted))->onTile(48, 24),
                      m_note,
                      Spacer{}});
}

} // namespace corvantine
