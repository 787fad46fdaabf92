#pragma once

#include "market/SignalDirection.h"

#include <QDateTime>

namespace corvantine {

/// The contract that the trader has in mind.
struct ContractRequest {
    /// At least 1.
    double strike = 0;
    /// Never `none`.
    SignalDirection side = SignalDirection::call;
    /// "yyyy-MM-dd".
    std::optional<QString> expiration;

    bool operator==(const ContractRequest&) const = default;
};

/// Reads a contract as traders write it in chat: "12/19 250C", "$250 put 2025-12-19", "250 calls Dec 19".
namespace ContractInputParser {

/// Nothing without a strike and a side; words that mean nothing are passed over. A date without a year is the next
/// such day in New York, today included.
std::optional<ContractRequest> parse(const QString& text, const QDateTime& now);

} // namespace ContractInputParser
} // namespace corvantine
