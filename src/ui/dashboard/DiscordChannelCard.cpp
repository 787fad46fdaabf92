/*
 * Makes the pieces that the webhook and bot cards share and brings them up to date from the
 * channel. The subclass must create the test button, the switches and the result line before it
 * calls `display`, which uses their pointers without a null check.
 */
#include "ui/dashboard/DiscordChannelCard.h"

#include "alerts/DiscordChannel.h"
#include "desk/AlertStatus.h"

namespace corvantine {

QWidget* DiscordChannelCard::testButton(const QString& label, Action sendTest)
{
    return m_test = new TintedButton(label, std::move(sendTest), Icon::send);
}

QWidget* DiscordChannelCard::resultLine()
{
    m_resultIcon = new IconView(Icon::none, 12);
    m_resultText = new Paragraph({}, Font::meta);
    return m_result = new Pane(Row{m_resultIcon, grow(m_resultText)});
}

void DiscordChannelCard::display(const DiscordChannel& channel)
{
    const bool configured = channel.isConfigured();
    setStatus(AlertStatus::configuration(configured), configured ? Theme::secondary : Theme::muted);
    m_test->setVisible(configured);
    m_switches->setVisible(configured);

    // With no result yet, the empty text still passes through the steps below, but the last line
    // hides the whole pane, so a bare "Last: " is not seen.
    const QString result = channel.lastResult().value_or(QString());
    const bool delivered = AlertStatus::wasDelivered(result);
    m_resultIcon->set(delivered ? Icon::checkCircleFill : Icon::warningFill,
                      delivered ? Theme::positive : Theme::warning);
    m_resultIcon->setAccessibleName(delivered ? u"Delivered"_s : u"Not delivered"_s);
    // A refusal quotes the server, whose line breaks must not stretch the card.
    m_resultText->setText(u"Last: "_s + result.simplified());
    m_result->setVisible(channel.lastResult().has_value());
}

} // namespace corvantine
