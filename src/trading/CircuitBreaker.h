#pragma once

#include "trading/PaperAccount.h"
#include "trading/PaperPosition.h"

#include <QTimeZone>

/// When automatic buying must stop: after a run of losing automatic trades, or a bad day.
namespace corvantine::CircuitBreaker {

/// What a tripped breaker says, and where.
struct Trip {
    QString haltReason;
    QString logReason;
    QString notificationBody;
    QString discordTitle;
    QString discordBody;
};

inline const QString trippedTitle = u"⛔️ Circuit breaker tripped"_s;

/// The realized P&L of the positions that were closed on the calendar day that `now` lies in.
double realizedOnDay(const QList<PaperPosition>& positions, const QDateTime& now, const QTimeZone& zone);

std::optional<Trip> evaluate(const QList<PaperPosition>& positions, const PaperAccount::Values& account,
                             const QDateTime& now, const QTimeZone& localZone);

} // namespace corvantine::CircuitBreaker
