/*
 * Connects one secret text field, the shared switches and a test button to the webhook. Edits go
 * to the webhook through its setter, and the watcher brings the stored address and the last result
 * back to the card.
 */
#include "ui/dashboard/DiscordWebhookCard.h"

#include "alerts/DiscordWebhook.h"
#include "platform/Words.h"

namespace corvantine {

DiscordWebhookCard::DiscordWebhookCard(DiscordWebhook& webhook)
    : DiscordChannelCard(Icon::chatFill, u"Discord webhook"_s)
{
    auto* address = new TextField(
        u"Webhook URL"_s, {.placeholder = u"https://discord.com/api/webhooks/…"_s, .font = Font::meta, .secret = true});
    address->onEdit([&webhook](const QString& text) { webhook.setWebhookURL(text); });
    const QString hint = u"Webhook URL (Server → Integrations → Webhooks → New Webhook → Copy URL)"_s;
    const QString note =
        u"Webhook URL is stored on your %1 at ~/Library/Application Support/Corvantine/credentials.json (chmod 600). It never leaves your machine except when posting to Discord, or encrypted when you use account sync."_s;

    // This call creates the test button, the switches and the result line that `display` relies
    // on, so it has to come before the watcher.
    setContent(testButton(u"Send Test"_s, [&webhook] { webhook.sendTest(); }),
               Column{Column{{.spacing = 4}, new Paragraph(hint, Font::meta, Theme::muted), address}, switches(webhook),
                      resultLine(), new Paragraph(note.arg(Words::computer), Font::meta, Theme::muted)});

    watch({&webhook}, [this, &webhook, address] {
        display(webhook);
        address->setValue(webhook.webhookURL());
    });
}

} // namespace corvantine
