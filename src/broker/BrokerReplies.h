#pragma once

#include "broker/BrokerRecords.h"
#include "broker/TastyError.h"
#include "market/EquityQuote.h"
#include "market/MarketMetrics.h"
#include "market/OptionContract.h"
#include "market/RawChain.h"

/// Reads the bodies of the broker's replies. Each function throws TastyError and nothing else; one bad item fails the
/// whole reply.
namespace corvantine::BrokerReplies {

struct AccessToken {
    QString token;
    std::chrono::seconds lifetime;
};

AccessToken accessToken(const QByteArray& body);
ApiQuoteToken quoteToken(const QByteArray& body);
/// The active month, else the next contract to expire, else the first.
FutureInstrument activeFuture(const QByteArray& body, const QDateTime& now);

QList<EquityQuote> equityQuotes(const QByteArray& body, const QDateTime& now);
QList<MarketMetrics> marketMetrics(const QByteArray& body);
RawChain nestedChain(const QByteArray& body, const QString& symbol, const QDateTime& now);
QList<OptionContract> optionContracts(const QByteArray& body, const QDateTime& now);

QStringList openAccounts(const QByteArray& body);
qint64 longQuantity(const QByteArray& body, const QString& symbol);
OrderSubmission orderSubmission(const QByteArray& body);
OrderState orderState(const QByteArray& body);
QList<ListedOrder> listedOrders(const QByteArray& body);

/// A failure with the body as its text.
TastyError httpError(int status, const QByteArray& body);
/// A failure with the broker's own messages, where the body holds any.
TastyError orderError(int status, const QByteArray& body);

} // namespace corvantine::BrokerReplies
