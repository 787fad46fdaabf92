#pragma once

#include "broker/BrokerRecords.h"
#include "standins/StandInOrderBook.h"

/// The stand-in broker's side of the wire: records as the broker writes them, and an order as it reads one.
namespace corvantine::BrokerWire {

QJsonObject item(const EquityQuote& quote);
QJsonObject item(const MarketMetrics& metrics);
QJsonObject item(const OptionContract& option);
QJsonObject item(const RawChain& chain);
QJsonObject item(const FutureInstrument& future);
/// With the fills that are attached at the uptime `now`.
QJsonObject item(const StandInOrderBook::Order& order, Duration now);

/// Nothing unless the body is a well-formed one-leg equity-option day order.
std::optional<StandInOrderBook::Order> readOrder(const QJsonObject& body);

} // namespace corvantine::BrokerWire
