#pragma once

#include "core/HttpClient.h"
#include "platform/LlmTool.h"

#include <QStringList>

#include <functional>

namespace corvantine {

class Keychain;
class LiveOrderExecutor;
class PaperAccount;
class PaperPositions;
class Storage;
class TastytradeAPI;
class TradingGate;

/// What the Discord monitor and its parts work with. All of it must outlive them.
struct MonitorServices {
    Clock& clock;
    Storage& storage;
    Keychain& keychain;
    HttpClient& http;
    const TradingGate& gate;
    TastytradeAPI& api;
    PaperPositions& positions;
    const PaperAccount& account;
    LiveOrderExecutor& executor;
    /// The tickers that an alert may name without a `$`. Asked for each message.
    std::function<QStringList()> knownTickers;
    QUrl restUrl;
    QUrl gatewayUrl;
    LlmTool::Places llmPlaces;
};

} // namespace corvantine
