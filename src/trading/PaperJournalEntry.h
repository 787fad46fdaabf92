#pragma once

#include "core/Json.h"

namespace corvantine {

/// A trade idea that the trader saved and follows by hand.
struct PaperJournalEntry {
    enum class Status { watching, entered, closed };
    friend constexpr auto enumTexts(Status) { return std::array{u"Watching", u"Entered", u"Closed"}; }

    QUuid id;
    /// The time of the signal.
    QDateTime createdAt;
    QString ticker;
    /// "CALL", "PUT" or "NONE".
    QString direction;
    /// The OCC symbol. It and the expiration read "—" when the signal had no contract.
    QString contract;
    QString expiration;
    double strike = 0;
    std::optional<double> entryPremium;
    std::optional<double> bid;
    std::optional<double> ask;
    int score = 0;
    QString thesis;
    QString stop;
    QString takeProfit;
    Status status = Status::watching;
    std::optional<double> exitPremium;
    std::optional<QString> notes;

    bool operator==(const PaperJournalEntry&) const = default;
};
BOOST_DESCRIBE_STRUCT(PaperJournalEntry, (),
                      (id, createdAt, ticker, direction, contract, expiration, strike, entryPremium, bid, ask, score,
                       thesis, stop, takeProfit, status, exitPremium, notes))

} // namespace corvantine
