#pragma once

#include "broker/BrokerRecords.h"
#include "broker/TastyError.h"
#include "core/HttpClient.h"
#include "market/EquityQuote.h"
#include "market/MarketMetrics.h"
#include "market/OptionContract.h"
#include "market/RawChain.h"

#include <functional>

namespace corvantine {

/// The broker's REST API. It turns the refresh token into access tokens, and after a 401 refreshes and repeats a
/// request once; nothing else is repeated or cached. An order goes out after any such wait only when its caller says
/// that it still may. Calls throw TastyError, or NetworkError when no reply came.
class TastytradeAPI : public QObject
{
public:
    using RawChain = corvantine::RawChain;
    using OrderLeg = corvantine::OrderLeg;
    using OrderSubmission = corvantine::OrderSubmission;
    using OrderState = corvantine::OrderState;

    static inline const QUrl production{u"https://api.tastyworks.com"_s};

    TastytradeAPI(HttpClient& http, Clock& clock, QUrl base);

    /// Drops the access token. Empty texts clear the credentials.
    void setCredentials(const QString& clientSecret, const QString& refreshToken);
    /// Drops the access token and keeps the credentials.
    void signOutLocal();
    /// A token with at least a minute to live. Forcing a new one proves the credentials.
    Task<QString> ensureAccessToken(bool force = false);

    Task<ApiQuoteToken> getApiQuoteToken();
    /// The front month of a product such as "MES".
    Task<FutureInstrument> getActiveFuture(QString rootSymbol);

    // These three answer in the broker's order, and leave out a symbol that it does not know.
    Task<QList<EquityQuote>> getEquityQuotes(QStringList symbols);
    Task<QList<MarketMetrics>> getMarketMetrics(QStringList symbols);
    Task<QList<OptionContract>> getOptionMarketData(QStringList occSymbols);
    Task<RawChain> getNestedOptionChain(QString symbol);

    /// The open accounts of the login.
    Task<QStringList> getAccountNumbers();
    Task<qint64> getLongQuantity(QString account, QString symbol);
    /// "corvantine-" and the first 18 characters of a new UUID: what tells an order from the others of the account.
    static QString newExternalIdentifier();
    /// Asked after each wait inside the client that comes before an order goes out (the token's renewal before its
    /// first send, a 401 and the refresh after it): whether the order may still be sent.
    using MaySend = std::function<bool()>;
    /// Places a day order, at market when there is no limit. A real order that may have reached the broker without
    /// being confirmed throws TastyError::Kind::outcomeUnknown; after any other error no order exists. When the token
    /// had to be renewed first, it is sent only if `maySend` says so, and otherwise throws TastyError::Kind::notSent.
    /// After a 401 it is sent again only if `maySend` says so; otherwise the 401 is the answer.
    Task<OrderSubmission> placeOrder(QString account, OrderLeg leg, std::optional<double> limitPrice, bool dryRun,
                                     QString externalIdentifier = newExternalIdentifier(), MaySend maySend = {});
    Task<OrderState> getOrderState(QString account, qint64 orderId);
    /// The account's orders of the broker's day, working or not.
    Task<QList<ListedOrder>> getLiveOrders(QString account);
    /// Only asks: the order can still fill. Succeeds too when the order is already final.
    Task<> cancelOrder(QString account, qint64 orderId);

private:
    struct Credentials {
        QString clientSecret;
        QString refreshToken;

        bool complete() const { return !clientSecret.isEmpty() && !refreshToken.isEmpty(); }
        bool operator==(const Credentials&) const = default;
    };

    struct Call {
        QByteArray method = "GET";
        /// With its query, percent-encoded.
        QString path;
        std::optional<QByteArray> body;
        bool placesOrder = false;
        /// An order or its check, which goes out after a wait only when this says so.
        bool carriesOrder = false;
        MaySend maySend;
    };

    /// Whether ensureAccessToken() can answer without a renewal.
    bool holdsFreshToken() const;

    /// Sends a call with the access token, and does not judge the status.
    Task<HttpResponse> request(Call call);
    /// One exchange; without authorization when the token is empty.
    Task<HttpResponse> rawRequest(Call call, QString accessToken);
    /// The body of a successful GET.
    Task<QByteArray> marketData(QString path);
    /// The body of a successful call; a failure carries the broker's own messages.
    Task<QByteArray> accountData(Call call);
    template <typename Record, typename Decode>
    Task<QList<Record>> inGroups(QString pathPrefix, QStringList symbols, qsizetype groupSize, Decode decode);

    HttpClient& m_http;
    Clock& m_clock;
    QUrl m_base;
    Credentials m_credentials;
    QString m_accessToken;
    QDateTime m_accessTokenExpiresAt;
};

} // namespace corvantine
