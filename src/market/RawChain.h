#pragma once

#include "market/SignalDirection.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>

namespace corvantine {

/// The listed options of one underlying, without prices, in the broker's order.
struct RawChain {
    struct Strike {
        double strike = 0;
        /// OCC symbols.
        std::optional<QString> callSymbol;
        std::optional<QString> putSymbol;
        std::optional<QString> callStreamerSymbol;
        std::optional<QString> putStreamerSymbol;

        std::optional<QString> symbolFor(SignalDirection side) const
        {
            return side == SignalDirection::call ? callSymbol : putSymbol;
        }

        bool operator==(const Strike&) const = default;
    };

    struct Expiration {
        /// As the broker sends it, normally "yyyy-MM-dd".
        QString date;
        int dte = 0;
        QList<Strike> strikes;

        /// However far away it is; of two equally near, the first.
        std::optional<Strike> nearestStrike(double price) const
        {
            const auto nearest = std::ranges::min_element(
                strikes, {}, [price](const Strike& each) { return std::abs(each.strike - price); });
            return nearest == strikes.end() ? std::nullopt : std::optional(*nearest);
        }

        bool operator==(const Expiration&) const = default;
    };

    QString underlying;
    QList<Expiration> expirations;

    bool operator==(const RawChain&) const = default;
};

} // namespace corvantine
