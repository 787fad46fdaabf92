#pragma once

#include "core/EnumText.h"

#include <QStringList>
#include <QUrl>

namespace corvantine {

/// What opens the DXLink market-data websocket.
struct ApiQuoteToken {
    QString token;
    QUrl dxlinkURL;
};

struct FutureInstrument {
    QString symbol;
    /// The symbol to subscribe to on DXLink.
    QString streamerSymbol;
    /// The broker's time stamp, unparsed.
    std::optional<QString> expiresOn;
    bool activeMonth = false;
    std::optional<double> displayFactor;

    bool operator==(const FutureInstrument&) const = default;
};

/// The one leg of an equity-option order.
struct OrderLeg {
    enum class Action { buyToOpen, sellToClose };
    friend constexpr auto enumTexts(Action) { return std::array{u"Buy to Open", u"Sell to Close"}; }

    /// The OCC symbol, as the option chain spells it.
    QString symbol;
    qint64 quantity = 0;
    Action action = Action::buyToOpen;
};

struct OrderSubmission {
    /// Always absent after a dry run.
    std::optional<qint64> orderId;
    QString status;
    QStringList warnings;
};

struct OrderState {
    /// The broker's own word. None means "partly filled".
    QString status;
    /// The fills attached so far, which can lag behind the status.
    qint64 filledQuantity = 0;
    std::optional<double> averageFillPrice;

    /// Nothing more will fill.
    bool isFinal() const
    {
        constexpr std::array<QStringView, 6> words{u"Filled",   u"Cancelled", u"Expired",
                                                   u"Rejected", u"Removed",   u"Partially Removed"};
        return std::find(words.begin(), words.end(), status) != words.end();
    }
};

/// One of an account's orders, as the broker lists them.
struct ListedOrder {
    qint64 id = 0;
    /// The one the placement carried, where the broker shows it.
    std::optional<QString> externalIdentifier;
    /// Of an order with one leg that buys to open or sells to close; absent for any other.
    std::optional<OrderLeg> leg;
    OrderState state;
};

} // namespace corvantine
