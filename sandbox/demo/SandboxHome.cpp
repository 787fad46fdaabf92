#include "demo/SandboxHome.h"

#include "core/Dates.h"
#include "core/HttpClient.h"
#include "core/Keychain.h"
#include "demo/Seeding.h"
#include "market/MarketStatus.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvantine::SandboxHome {
namespace {

constexpr qsizetype seededOpenPositions = 4;
/// Between the newest record and a clock that goes on after it.
constexpr qint64 resumeGapSeconds = 60;
const QTime midMorning(10, 30);

void takeNewest(const QJsonValue& value, std::optional<QDateTime>& newest)
{
    if (value.isString()) {
        const auto instant = Dates::parseIso(value.toString(), Dates::Fraction::allowed);
        if (instant && (!newest || *instant > *newest))
            newest = instant;
    } else if (value.isArray()) {
        for (const QJsonValue each : value.toArray())
            takeNewest(each, newest);
    } else if (value.isObject()) {
        for (const QJsonValue each : value.toObject())
            takeNewest(each, newest);
    }
}

} // namespace

std::optional<QDateTime> newestRecord(const QString& homeFolder)
{
    std::optional<QDateTime> newest;
    QDirIterator files(Storage(homeFolder).supportFolder(), {u"*.json"_s}, QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that cannot be read holds no record that the desk would show.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        takeNewest(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()), newest);
    }
    return newest;
}

QDateTime clockStart(const SandboxOptions& options, const QDateTime& systemNow)
{
    if (options.now)
        return *options.now;
    const QDateTime start = duringMarketHours(systemNow);
    return options.home ? after(start, newestRecord(*options.home)) : start;
}

QDateTime after(const QDateTime& start, const std::optional<QDateTime>& newestRecord)
{
    if (!newestRecord || start > *newestRecord)
        return start;
    const QDateTime next = newestRecord->addSecs(resumeGapSeconds);
    const MarketStatus::Snapshot market = MarketStatus::current(next);
    if (market.session == MarketStatus::Session::regular && next.secsTo(market.nextTransition) > 3600)
        return next;
    QDate day = Dates::wallTime(next, Dates::newYork()).date;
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
    Seeding::autoTrading(homeFolder);
    Seeding::book(homeFolder, world, options.history, withOpenPositions ? seededOpenPositions : 0);
}

void pointAtStandIns(const QString& homeFolder, const StandInWorld& world)
{
    // The trader may have typed an address of their own, which stays.
    Storage storage(homeFolder);
    Keychain keychain(storage);
    const QUrl webhook(world.discord.webhookUrl());
    const QUrl stored(keychain.get(Keychain::discordWebhookKey).value_or(QString()));
    if (stored.isValid() && isLoopback(stored) && stored.path() == webhook.path() && stored != webhook) {
        if (const Outcome saved = keychain.set(Keychain::discordWebhookKey, webhook.toString()); !saved)
            throw Error(saved.error());
    }
}

} // namespace corvantine::SandboxHome
