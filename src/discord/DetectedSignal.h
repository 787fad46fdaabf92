#pragma once

#include "core/Json.h"
#include "market/SignalDirection.h"

namespace corvantine {

/// One entry alert that the monitor read, and what became of it.
struct DetectedSignal {
    enum class Outcome { pending, bought, skipped, failed };
    friend constexpr auto enumTexts(Outcome) { return std::array{u"Pending", u"Bought", u"Skipped", u"Failed"}; }

    QUuid id = QUuid::createUuid();
    /// When it was detected.
    QDateTime timestamp;
    /// When the alerter posted it, by Discord's clock; the time it was detected for a message without one. Absent in
    /// older records, which go by `timestamp`.
    std::optional<QDateTime> postedAt;
    QString channelId;
    std::optional<QString> channelName;
    std::optional<QString> authorName;
    QString ticker;
    /// A call or a put.
    SignalDirection direction = SignalDirection::call;
    std::optional<double> strike;
    /// "yyyy-MM-dd".
    std::optional<QString> expiration;
    int confidence = 0;
    QString sourceText;
    Outcome outcome = Outcome::pending;
    std::optional<QString> outcomeDetail;
    /// The OCC symbol of the contract that was bought.
    std::optional<QString> contractSymbol;
    /// The option price that the alert posted.
    std::optional<double> alertPremium;
    /// The contracts that the alerter said they took.
    std::optional<qint64> alerterQty;
    /// The alerter's own word for the trade, such as "lotto". It does not change the size.
    std::optional<QString> conviction;

    bool operator==(const DetectedSignal&) const = default;
};
BOOST_DESCRIBE_STRUCT(DetectedSignal, (),
                      (id, timestamp, postedAt, channelId, channelName, authorName, ticker, direction, strike,
                       expiration, confidence, sourceText, outcome, outcomeDetail, contractSymbol, alertPremium,
                       alerterQty, conviction))

} // namespace corvantine
