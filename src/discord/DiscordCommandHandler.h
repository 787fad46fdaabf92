#pragma once

#include "alerts/DiscordApi.h"

namespace corvantine {

class PaperAccount;
class PaperPositions;

/// Answers what the trader writes to the bot: status, a ticker, pl, recent, pause, resume and help.
/// No command trades. Whether the writer is the trader is DiscordGateway's business.
class DiscordCommandHandler
{
public:
    DiscordCommandHandler(const Clock& clock, const PaperPositions& positions, PaperAccount& account);

    /// Letter case is ignored, and "$PL" is the ticker rather than the command. Nothing for a blank text.
    std::optional<DiscordEmbed> handle(const QString& text);

    /// The document that CloudDiscordStatus uploads: these four values, the account's figures, the open positions and
    /// the latest closed ones. It holds no secret and no broker account number.
    QJsonObject cloudSnapshot(const QString& mode, const QString& monitor, bool active,
                              const QString& syncStatus) const;

private:
    DiscordEmbed status() const;
    DiscordEmbed detail(const QString& ticker) const;
    DiscordEmbed accountSummary() const;
    DiscordEmbed recent() const;
    DiscordEmbed pause();
    DiscordEmbed resume();
    QString autoBuyLine() const;

    const Clock& m_clock;
    const PaperPositions& m_positions;
    PaperAccount& m_account;
};

} // namespace corvantine
