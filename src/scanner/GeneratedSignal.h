#pragma once

#include "core/Json.h"
#include "market/SignalDirection.h"

namespace corvantine {

/// One option idea of the Generate Signal scan. Prices and Greeks are those of the moment of the scan.
struct GeneratedSignal {
    QUuid id = QUuid::createUuid();
    QDateTime createdAt;
    QString ticker;
    SignalDirection direction = SignalDirection::call;
    QString contractSymbol;
    QString expiration;
    double strike = 0;
    int dte = 0;
    double bid = 0;
    double ask = 0;
    /// Also the price of a paper buy, however old the signal is.
    double mid = 0;
    std::optional<double> last;
    /// The Greeks are our own, at the volatility that the mid implies.
    double delta = 0;
    double theta = 0;
    double gamma = 0;
    double impliedVolatility = 0;
    qint64 volume = 0;
    qint64 openInterest = 0;
    int confidence = 0;
    int trendScore = 0;
    int chainScore = 0;
    double underlyingLast = 0;
    /// The underlying's price at which the idea is void.
    double invalidationLevel = 0;
    QString invalidationLabel;
    double suggestedEntryPremium = 0;
    double suggestedStopPremium = 0;
    double suggestedTakeProfitPremium = 0;
    /// 0 when even one is too dear.
    qint64 suggestedContracts = 0;
    QString trendReason;
    std::optional<QString> earningsNote;

    bool operator==(const GeneratedSignal&) const = default;
};
BOOST_DESCRIBE_STRUCT(GeneratedSignal, (),
                      (id, createdAt, ticker, direction, contractSymbol, expiration, strike, dte, bid, ask, mid, last,
                       delta, theta, gamma, impliedVolatility, volume, openInterest, confidence, trendScore, chainScore,
                       underlyingLast, invalidationLevel, invalidationLabel, suggestedEntryPremium,
                       suggestedStopPremium, suggestedTakeProfitPremium, suggestedContracts, trendReason, earningsNote))

/// One line of the Generate Signal audit trail.
struct GenerateAuditEntry {
    /// Nothing writes `paperSell`, but a file may hold it.
    enum class Kind { scanStart, scanEnd, rejected, signalEmitted, paperBuy, paperSell };
    friend constexpr auto enumTexts(Kind)
    {
        return std::array{u"scanStart", u"scanEnd", u"rejected", u"signalEmitted", u"paperBuy", u"paperSell"};
    }

    QUuid id = QUuid::createUuid();
    QDateTime timestamp;
    Kind kind = Kind::scanStart;
    std::optional<QString> ticker;
    QString reason;
    /// Details, as a JSON text.
    std::optional<QString> payload;

    bool operator==(const GenerateAuditEntry&) const = default;
};
BOOST_DESCRIBE_STRUCT(GenerateAuditEntry, (), (id, timestamp, kind, ticker, reason, payload))

} // namespace corvantine
