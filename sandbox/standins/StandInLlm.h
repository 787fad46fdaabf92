#pragma once

#include "core/Outcome.h"
#include "standins/MarketSource.h"
#include "standins/StandInServer.h"

namespace corvantine {

/// The `claude` tool of the stand-in world: a script that hands the ticker of the desk's prompt to this server, on
/// loopback, which answers about that ticker from the market as it stands at that moment. Any other prompt gets an
/// empty JSON object.
class StandInLlm : public StandInServer
{
public:
    StandInLlm(Clock& clock, const MarketSource& market);

    /// A well-formed answer of the options desk, for SPY, with figures of its own.
    static QString deskAnswer();
    /// The desk's answer about `ticker` at the market's price now, with legs that expire after today. Nothing for a
    /// ticker that has no options.
    std::optional<QString> answerAbout(const QString& ticker) const;

    /// Writes the script as `folder`/claude. It prints the answer with `pause` between lines. It needs bash.
    Outcome install(const QString& folder, Duration pause = 0ms) const;

protected:
    Reply handle(const Request& request) override;

private:
    const MarketSource& m_market;
};

} // namespace corvantine
