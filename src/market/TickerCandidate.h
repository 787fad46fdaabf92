#pragma once

#include "market/EquityQuote.h"
#include "market/MarketMetrics.h"
#include "market/OptionContract.h"

namespace corvantine {

/// Why the selector chose a contract.
struct SelectionRationale {
    QString expirationReason;
    QString strikeReason;
    QString liquidityReason;

    bool operator==(const SelectionRationale&) const = default;
};
BOOST_DESCRIBE_STRUCT(SelectionRationale, (), (expirationReason, strikeReason, liquidityReason))

/// One scored underlying of a scan.
struct TickerCandidate {
    QUuid id = QUuid::createUuid();
    QString symbol;
    std::optional<QString> companyName;
    SignalDirection direction = SignalDirection::none;
    /// 0 to 100.
    int score = 0;
    QStringList reasons;
    /// Why it cannot become a signal.
    std::optional<QString> rejectionReason;
    std::optional<EquityQuote> quote;
    std::optional<MarketMetrics> metrics;
    std::optional<OptionContract> chosenContract;
    QString liquidityStatus;
    QDateTime dataAsOf;
    std::optional<SelectionRationale> selectionRationale;

    /// True when a contract was chosen and has a strike, an expiration and a two-sided market.
    bool isFullyTradeable() const
    {
        return chosenContract && chosenContract->strike > 0 && !chosenContract->expiration.isEmpty()
               && chosenContract->bid > 0.0 && chosenContract->ask > 0.0 && chosenContract->mid > 0.0;
    }

    bool operator==(const TickerCandidate&) const = default;
};
BOOST_DESCRIBE_STRUCT(TickerCandidate, (),
                      (id, symbol, companyName, direction, score, reasons, rejectionReason, quote, metrics,
                       chosenContract, liquidityStatus, dataAsOf, selectionRationale))

} // namespace corvantine
