/*
 * Bundles references to the desk's services, so that a page can be handed one value instead of
 * each service on its own. It owns none of them, and a copy refers to the same objects.
 */
#pragma once

#include "platform/LlmTool.h"

namespace corvantine {

// References need no more than these declarations. Code that calls into a service has to include
// that service's header itself.
class AnalysisBuyer;
class AppUpdater;
class CloudDiscordStatus;
class DeskMarketData;
class DiscordBot;
class DiscordGateway;
class DiscordMonitor;
class DiscordWebhook;
class GenerateSignalStore;
class Keychain;
class LiveOrderExecutor;
class Notifications;
class PaperAccount;
class PaperJournal;
class PaperPositions;
class ScannerSettings;
class SignalScannerEngine;
class Storage;
class SummaryReporter;
class SyncManager;
class TastytradeStore;
class TradingGate;

/// Everything that a page may show or act on. The composition root owns it all, for longer than any window lives.
struct Stores {
    // Not declared above, so its declaration has to come through LlmTool.h.
    Clock& clock;
    Storage& storage;
    Keychain& keychain;
    // Const, so a page can ask the gate but not change it through this reference.
    const TradingGate& gate;
    TastytradeStore& tasty;
    ScannerSettings& scannerSettings;
    PaperJournal& journal;
    PaperPositions& positions;
    PaperAccount& account;
    SignalScannerEngine& engine;
    Notifications& notifications;
    DiscordWebhook& discord;
    DiscordBot& discordBot;
    DiscordGateway& discordGateway;
    GenerateSignalStore& generator;
    DiscordMonitor& monitor;
    SummaryReporter& summary;
    LiveOrderExecutor& executor;
    SyncManager& sync;
    CloudDiscordStatus& cloudDiscord;
    AppUpdater& updater;
    DeskMarketData& market;
    AnalysisBuyer& analysisBuyer;
    // Held by value, so each copy of the struct has its own, and the full type must be known here.
    LlmTool::Places llmPlaces;
};

} // namespace corvantine
