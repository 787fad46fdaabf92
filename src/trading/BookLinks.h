#pragma once

#include <QPointer>

namespace corvantine {

class DiscordBot;
class DiscordWebhook;
class LiveOrderExecutor;
class Notifications;
class PaperAccount;

/// The stores that the book works with. It does without any that is missing or gone.
struct BookLinks {
    QPointer<PaperAccount> account;
    QPointer<Notifications> notifications;
    QPointer<DiscordWebhook> discord;
    QPointer<DiscordBot> discordBot;
    QPointer<LiveOrderExecutor> executor;
};

} // namespace corvantine
