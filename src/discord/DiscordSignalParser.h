#pragma once

#include "discord/AlertText.h"

namespace corvantine {

/// An entry alert as it was read from a Discord message.
struct ParsedEntry {
    /// In upper case.
    QString ticker;
    bool writtenWithDollar = false;
    SignalDirection direction = SignalDirection::call;
    std::optional<double> strike;
    std::optional<QDate> expiration;
    std::optional<double> premium;
    std::optional<qint64> quantity;
    std::optional<QString> conviction;

    /// 50 to 100: how completely the alert names its trade.
    int confidence() const;

    bool operator==(const ParsedEntry&) const = default;
};

/// Reads entry alerts, in the forms of docs/alerts.md. Whatever could also be mere talk is no alert.
namespace DiscordSignalParser {

/// `today` is the New York date, which settles the year of "12/19".
std::optional<ParsedEntry> parse(const QString& message, const TickerSet& knownTickers, QDate today);

/// Whether a message names one ticker and holds nothing that rules an entry out, whatever its form.
bool mayBeEntry(const AlertText& message);

struct Figures {
    std::optional<double> strike;
    std::optional<QDate> expiration;
    std::optional<double> premium;
    std::optional<qint64> quantity;
    /// Numbers whose meaning is not known, and which might be the strike or a date.
    int unreadNumbers = 0;
    /// An expiration without a date, such as "next week".
    bool hasUnreadExpiration = false;
};

/// Nothing when they contradict each other, or a date does not exist.
std::optional<Figures> statedFigures(const AlertText& message, QDate today);

} // namespace DiscordSignalParser
} // namespace corvantine
