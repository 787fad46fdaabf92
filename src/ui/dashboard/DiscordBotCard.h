#pragma once

#include "ui/dashboard/DiscordChannelCard.h"

namespace corvantine {

class DiscordBot;
class DiscordGateway;

/// The bot that sends alerts as direct messages: how to set it up, its credentials, its switches and a test, and
/// whether it listens for commands.
class DiscordBotCard : public DiscordChannelCard
{
    Q_OBJECT

public:
    DiscordBotCard(DiscordBot& bot, DiscordGateway& gateway);
};

} // namespace corvantine
