#include "ui/shell/NoticeStrip.h"

namespace corvantine {

NoticeStrip::NoticeStrip(Icon icon, QWidget* trailing)
    : m_icon(icon)
    , m_mark(new IconView(icon, 16))
    , m_message(new Label({}, Font::body, Theme::text, {.elide = true}))
{
    setContent(Row{{.spacing = 12, .padding = {16, 0}}, m_mark, grow(m_message), trailing});
    withHeight(44, this);
}

void NoticeStrip::display(const TonedText& message)
{
    m_mark->set(m_icon, message.tone);
    m_message->setText(message.text);
    setBackground(Ink(message.tone).faded(0.14));
    setVisible(!message.text.isEmpty());
}

} // namespace corvantine
