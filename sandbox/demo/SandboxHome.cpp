#include "demo/SandboxHome.h"

#include "core/Dates.h"
#include "core/HttpClient.h"
#include "core/Keychain.h"
#include "demo/Seeding.h"
#include "discord/ContractDedupe.h"
#include "discord/DiscordMonitor.h"
#include "discord/SummaryReporter.h"
#include "market/MarketStatus.h"
#include "scanner/GenerateSignalStore.h"
#include "scanner/SignalScannerEngine.h"
#include "trading/LiveOrderExecutor.h"
#include "trading/PaperJournal.h"
#include "trading/PaperPositions.h"
#include "trading/PositionLedger.h"

namespace corvantine::SandboxHome {
namespace {

constexpr qsizetype seededOpenPositions = 4;
/// Between the newest record and a clock that goes on after it.
constexpr qint64 resumeGapSeconds = 60;
const QTime midMorning(10, 30);

/// Of a file of records as its store reads it: a file that it cannot read holds no record that the desk would show.
template <typename T>
std::optional<T> records(const Storage& storage, const QString& name)
{
    // A file that can't be read becomes empty bytes and so takes the same path as one that fails
    // to decode.
    return Json::tryDecode<T>(storage.read(name).value_or(QByteArray()));
}

} // namespace

std::optional<QDateTime> newestRecord(const QString& homeFolder)
{
    // Only the times at which the records say that something happened: a note or an alert may quote any date at all.
    std::optional<QDateTime> newest;
    // Invalid times are passed over, which lets the calls below hand in a default QDateTime for a
    // field that is absent.
    const auto take = [&newest](const QDateTime& instant) {
        if (instant.isValid() && (!newest || instant > *newest))
            newest = instant;
    };
    const Storage storage(homeFolder);
    // The book and the journal go through the decoders of their own classes, and the other files
    // through records().
    const auto book = PositionLedger::decode(storage.read(PaperPositions::fileName).value_or(QByteArray()));
    for (const PaperPosition& position : book.value_or(QList<PaperPosition>())) {
        take(position.createdAt);
        take(position.exitedAt.value_or(QDateTime()));
        for (const PositionAdd& add : position.adds.value_or(QList<PositionAdd>()))
            take(add.timestamp);
    }
    for (const AutoTradeLogEntry& entry :
         records<QList<AutoTradeLogEntry>>(storage, PaperPositions::logFileName).value_or(QList<AutoTradeLogEntry>()))
        take(entry.timestamp);
    const auto journal = PaperJournal::decode(storage.read(PaperJournal::fileName).value_or(QByteArray()));
    for (const PaperJournalEntry& entry : journal.value_or(QList<PaperJournalEntry>()))
        take(entry.createdAt);
    for (const DetectedSignal& alert :
         records<QList<DetectedSignal>>(storage, DiscordMonitor::detectedFileName).value_or(QList<DetectedSignal>()))
        take(alert.timestamp);
    for (const GeneratedSignal& signal :
         records<QList<GeneratedSignal>>(storage, GenerateSignalStore::fileName).value_or(QList<GeneratedSignal>()))
        take(signal.createdAt);
    for (const GenerateAuditEntry& entry :
         records<QList<GenerateAuditEntry>>(storage, GenerateSignalStore::auditFileName)
             .value_or(QList<GenerateAuditEntry>()))
        take(entry.timestamp);
    for (const LiveOrderExecutor::LogEntry& entry :
         records<QList<LiveOrderExecutor::LogEntry>>(storage, LiveOrderExecutor::logFileName)
             .value_or(QList<LiveOrderExecutor::LogEntry>()))
        take(entry.at);
    using ClaimTimes = QMap<QString, QDateTime>;
    // Looping over a QMap gives its values, so this sees the times and not the keys.
    for (const QDateTime& claimed : records<ClaimTimes>(storage, ContractDedupe::fileName).value_or(ClaimTimes()))
        take(claimed);
    if (const auto summary = records<SummaryReporter::Values>(storage, SummaryReporter::fileName)) {
        take(summary->lastSentAt.value_or(QDateTime()));
        take(summary->lastScheduledAt.value_or(QDateTime()));
    }
    if (const auto scan = records<ScanResult>(storage, SignalScannerEngine::fileName)) {
        take(scan->timestamp);
        if (scan->bestSignal)
            take(scan->bestSignal->timestamp);
    }
    return newest;
}

QDateTime clockStart(const SandboxOptions& options, const QDateTime& systemNow)
{
    // A given time wins even over records in the home that are later than it.
    if (options.now)
        return *options.now;
    const QDateTime start = duringMarketHours(systemNow);
    return options.home ? after(start, newestRecord(*options.home)) : start;
}

QDateTime after(const QDateTime& start, const std::optional<QDateTime>& newestRecord)
{
    // The start must be strictly later: one equal to the newest record is moved on as well.
    if (!newestRecord || start > *newestRecord)
        return start;
    const QDateTime next = newestRecord->addSecs(resumeGapSeconds);
    const MarketStatus::Snapshot market = MarketStatus::current(next);
    // More than an hour of the session has to be left. With a close at 16:00, a newest record at
    // 14:58 gives 14:59, which is 3,660 seconds before it and is used. One at 14:59 gives 15:00,
    // exactly 3,600 seconds before, and is not.
    if (market.session == MarketStatus::Session::regular && next.secsTo(market.nextTransition) > 3600)
        return next;
    // The day is the one in New York, where a late evening is already the next day in UTC.
    QDate day = Dates::wallTime(next, Dates::newYork()).date;
    // Stops at the first weekday whose 10:30 is still ahead. From 08:00 on a Tuesday that is the
    // same morning; from 15:30 on a Friday, that day's 10:30 has passed and the weekend is
    // skipped, which leaves Monday.
    while (day.dayOfWeek() > Qt::Friday || Dates::instantAt(day, midMorning, Dates::newYork()) <= next)
        day = day.addDays(1);
    return Dates::instantAt(day, midMorning, Dates::newYork());
}

void seed(const QString& homeFolder, const StandInWorld& world, const SandboxOptions& options)
{
    // Another broker would not know the simulated market's contracts.
    const bool withOpenPositions = options.history > 0 && !options.broker;
    Seeding::brokerCredentials(homeFolder);
    Seeding::discord(homeFolder, world);
    Seeding::autoTrading(homeFolder, world);
    // The history is asked for with any broker, but the four open positions only with the
    // simulated one and a history above zero.
    Seeding::book(homeFolder, world, options.history, withOpenPositions ? seededOpenPositions : 0);
}

void pointAtStandIns(const QString& homeFolder, const StandInWorld& world)
{
    // The trader may have typed an address of their own, which stays.
    Storage storage(homeFolder);
    Keychain keychain(storage);
    const QUrl webhook(world.discord.webhookUrl());
    // With no webhook stored this URL is invalid, and the check below then leaves the keychain as
    // it is.
    const QUrl stored(keychain.get(Keychain::discordWebhookKey).value_or(QString()));
    if (stored.isValid() && isLoopback(stored) && stored.path() == webhook.path() && stored != webhook) {
        if (const Outcome saved = keychain.set(Keychain::discordWebhookKey, webhook.toString()); !saved)
            throw Error(saved.error());
    }
}

} // namespace corvantine::SandboxHome
