#pragma once

#include <QList>
#include <QString>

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

        bool operator==(const Strike&) const = default;
    };

    struct Expiration {
        /// As the broker sends it, normally "yyyy-MM-dd".
        QString date;
        int dte = 0;
        QList<Strike> strikes;

        bool operator==(const Expiration&) const = default;
    };

    QString underlying;
    QList<Expiration> expirations;

    bool operator==(const RawChain&) const = default;
};

} // namespace corvantine
