#pragma once

#include "core/EnumText.h"

#include <QDateTime>

/// Where an instant falls in the US equity trading day, on the wall clock of New York.
/// It knows weekends, but no exchange holidays and no early closes.
namespace corvantine::MarketStatus {

enum class Session { regular, preMarket, afterHours, closed, weekend };

constexpr auto enumTexts(Session)
{
    return std::array{u"MARKET OPEN", u"PRE-MARKET", u"AFTER-HOURS", u"MARKET CLOSED", u"WEEKEND"};
}

struct Snapshot {
    Session session = Session::closed;
    /// The close during the regular session, and otherwise the next open.
    QDateTime nextTransition;
    /// "closes", "opens" or "next open".
    QString nextTransitionLabel;

    bool operator==(const Snapshot&) const = default;
};

Snapshot current(const QDateTime& date);

/// A countdown: "59s", "12m" or "2h 5m". A span that has passed reads "0s".
QString formatRemaining(const QDateTime& from, const QDateTime& to);

} // namespace corvantine::MarketStatus
