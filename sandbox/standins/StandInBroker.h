#pragma once

#include "broker/BrokerRecords.h"
#include "standins/MarketSource.h"
#include "standins/StandInOrderBook.h"
#include "standins/StandInServer.h"

#include <QHash>

namespace corvantine {

/// The broker's REST API on loopback. It checks headers, tokens and bodies, quotes what was set by hand or else what
/// its market source says, and keeps accounts, holdings and orders. Transport faults are scripted with script(), the
/// fate of an order with planNextOrder(). To run for long, switch setKeepsRequests() off.
class StandInBroker : public StandInServer, private MarketSource
{
public:
    using Order = StandInOrderBook::Order;
    using OrderPlan = StandInOrderBook::Plan;

    /// The credentials that it accepts, and the account that it starts with.
    static inline const QString clientSecret = u"stand-in-client-secret"_s;
    static inline const QString refreshToken = u"stand-in-refresh-token"_s;
    static inline const QString account = u"5WT00001"_s;

    struct Account {
        QString number;
        bool isClosed = false;
    };

    explicit StandInBroker(Clock& clock);

    /// From now on keeps the holdings, the orders and the order numbers in a file in `folder`, and takes up what that
    /// file holds already, as StandInOrderBook::keepIn() says: what became of a file that it could not read, if so.
    [[nodiscard]] std::optional<QString> keepIn(const QString& folder);
    /// For the sandbox, whose user cannot know the ones above.
    void acceptAnyCredentials() { m_acceptsAnyCredentials = true; }
    /// Every access token given out so far now gets a 401.
    void revokeAccessTokens() { m_accessTokens.clear(); }
    /// What a client is told to stream from. Until it is set, the quote-token endpoints answer 404.
    void setStreamer(const QUrl& url, const QString& token) { m_streamer = {.token = token, .dxlinkURL = url}; }
    /// By default each product has one active month: "/MESZ5", streamed as "/MESZ25:XCME", for "MES".
    void setFutures(QList<FutureInstrument> futures) { m_futures = std::move(futures); }

    /// Answers for every symbol that was not set by hand. It must outlive the requests.
    void setMarketSource(const MarketSource* source) { m_source = source; }
    void setQuote(const EquityQuote& quote) { m_quotes.insert(quote.symbol, quote); }
    void setQuote(const QString& symbol, double last, std::optional<double> prevClose = {});
    void setMetrics(const MarketMetrics& metrics) { m_metrics.insert(metrics.symbol, metrics); }
    /// Where neither this nor the market source has one, a chain lists the options that were set by hand.
    void setChain(const RawChain& chain) { m_chains.insert(chain.underlying, chain); }
    /// Its `mid` goes out as the mark; what its symbol says is not sent again.
    void setOption(const OptionContract& option) { m_options.insert(option.symbol, option); }
    /// Moves an option's prices and keeps its other figures.
    void setOption(const QString& occSymbol, double bid, double ask);
    /// Forgets whatever was set by hand under an equity or option symbol.
    void forget(const QString& symbol);

    void setAccounts(QList<Account> accounts) { m_accounts = std::move(accounts); }
    void setHolding(const QString& symbol, qint64 quantity, const QString& in = account);
    qint64 holding(const QString& symbol, const QString& in = account) { return m_book.holdings(in).value(symbol); }
    /// The real orders that were accepted, oldest first.
    QList<Order> orders() { return m_book.orders(); }
    void planNextOrder(OrderPlan plan) { m_book.planNext(std::move(plan)); }
    void clearOrderPlans() { m_book.clearPlans(); }
    /// The next order or dry run gets a 422 with this message.
    void refuseNextOrder(const QString& message) { m_refusals.append(message); }
    /// Limits must be multiples of this many cents: with 5, a limit of 1.23 is refused for its increment.
    void setPriceStepCents(int cents) { m_priceStepCents = cents; }
    /// Sent with every accepted order and dry run.
    void setOrderWarnings(QStringList warnings) { m_warnings = std::move(warnings); }

    /// An error in the broker's form, for a scripted fault.
    static Reply errorReply(int status, const QString& code, const QString& message);

protected:
    Reply handle(const Request& request) override;

private:
    std::optional<EquityQuote> quote(const QString& symbol) const override;
    std::optional<MarketMetrics> metrics(const QString& symbol) const override;
    std::optional<RawChain> chain(const QString& symbol) const override;
    std::optional<OptionContract> option(const QString& occSymbol) const override;

    Reply grantToken(const Request& request);
    bool isAuthorized(const Request& request) const;
    Reply serveLookup(const Request& request) const;
    Reply serveMarketData(const Request& request) const;
    Reply serveFutures(const QString& product) const;
    Reply serveAccount(const Request& request);
    Reply serveOrder(const Request& request, const QString& number, const QString& id);
    /// What the broker calls the account's live orders: all those of the day, working or not.
    Reply serveOrdersOfToday(const QString& number);
    Reply placeOrder(const Request& request, const QString& number, bool dryRun);
    std::optional<QString> refusalOf(const Order& order);

    /// Each with the uptime at which it expires.
    QHash<QByteArray, Duration> m_accessTokens;
    qint64 m_tokenSerial = 0;
    bool m_acceptsAnyCredentials = false;
    std::optional<ApiQuoteToken> m_streamer;
    std::optional<QList<FutureInstrument>> m_futures;

    const MarketSource* m_source = nullptr;
    QHash<QString, EquityQuote> m_quotes;
    QHash<QString, MarketMetrics> m_metrics;
    QHash<QString, RawChain> m_chains;
    QMap<QString, OptionContract> m_options;

    QList<Account> m_accounts{{.number = account}};
    StandInOrderBook m_book;
    QStringList m_refusals;
    QStringList m_warnings;
    int m_priceStepCents = 1;
};

} // namespace corvantine
