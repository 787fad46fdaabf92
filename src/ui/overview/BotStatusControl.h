#pragma once

#include "ui/kit/Card.h"

namespace corvantine {

class DiscordMonitor;

/// The Discord monitor's state, its switch, and the choice between watching and buying.
class BotStatusControl : public Card
{
public:
    explicit BotStatusControl(DiscordMonitor& monitor);
};

} // namespace corvantine
