#pragma once

#include "ui/dashboard/DiscordChannelCard.h"

namespace corvantine {

class DiscordWebhook;

/// The webhook's address, its switches and a test.
class DiscordWebhookCard : public DiscordChannelCard
{
    Q_OBJECT

public:
    explicit DiscordWebhookCard(DiscordWebhook& webhook);
};

} // namespace corvantine
