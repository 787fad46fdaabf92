#include "trading/UnsettledMarks.h"

#include "core/Dates.h"
#include "core/Text.h"

#include <QFileInfo>

#include <algorithm>

namespace corvantine {
namespace {

QDate newYorkDay(const QDateTime& instant)
{
    return Dates::wallTime(instant, Dates::newYork()).date;
}

} // namespace

UnsettledMarks::UnsettledMarks(Storage& storage, Clock& clock)
    : m_storage(storage)
    , m_clock(clock)
{
    load();
    dropEndedDays();
}

void UnsettledMarks::load()
{
    struct Damage {
        QString name;
        /// Empty when the file would not open.
        QString cause;
        QDateTime written;
        /// Where an unreadable file of the name was set aside before.
        QString refuge;
    };
    QList<Damage> damaged;
    const auto read = [this, &damaged](const QString& name, const std::function<void(const QByteArray&)>& decode) {
        // A file that is not there, as on the first run, held nothing.
        const QFileInfo file(m_storage.path(name));
        if (!file.exists())
            return;
        // A move keeps it, but the file may not be there to ask later.
        Damage damage{
            .name = name, .written = file.lastModified(), .refuge = m_storage.setAsideAs(name).value_or(QString())};
        const bool loaded = m_storage.loadWith(name, [&decode, &damage](const QByteArray& bytes) {
            try {
                decode(bytes);
                return true;
            } catch (const Json::CodingError& error) {
                damage.cause = error.message();
                return false;
            }
        });
        if (!loaded)
            damaged.append(damage);
    };
    read(lostFileName, [this](const QByteArray& bytes) { m_lost = Json::decode<QList<Lost>>(bytes); });
    read(unsettledFileName, [this](const QByteArray& bytes) { m_orders = Json::decode<QList<UnsettledOrder>>(bytes); });
    if (damaged.isEmpty())
        return;

    // The doubt runs from the last write of what could not be read, and lasts until that day ends. Each file is written
    // again whenever what it holds changes, so it holds nothing of a day after its last write: a file last written on
    // an earlier day held only marks of that day, whose orders have ended with it. The latest write counts, for any of
    // the files may have held today's. A clock that is behind a file's time leaves now.
    const QDateTime now = m_clock.now();
    QDateTime lastWritten;
    QStringList why;
    for (const Damage& damage : damaged) {
        const QDateTime written = damage.written.isValid() ? std::min(damage.written, now) : now;
        if (!lastWritten.isValid() || written > lastWritten)
            lastWritten = written;
        why.append(damage.cause.isEmpty() ? qformat("{} could not be opened", damage.name)
                                          : qformat("{} could not be read ({})", damage.name, damage.cause));
    }
    // Marks of an earlier day left nothing to doubt, and a sound record of today's doubt stands.
    if (newYorkDay(lastWritten) == newYorkDay(now)) {
        // What the marks were known to leave clear went with the marks left since.
        m_lost = {Lost{.at = lastWritten}};
        // Written now, so that an unreadable file is set aside before anything could take its place.
        save();
        saveLost();
        for (const Damage& damage : damaged) {
            const QString refuge = m_storage.setAsideAs(damage.name).value_or(QString());
            why.append(refuge != damage.refuge
                           ? qformat("it was set aside as {}", m_storage.path(refuge))
                           : qformat("{} could not be set aside: {}", damage.name, m_storage.writeError()));
        }
        m_lostAtLaunch = m_lost.first().why = why.join(u"; ");
    }
    saveLost();
}

QList<UnsettledOrder> UnsettledMarks::today(const QString& account, const QString& symbol) const
{
    const QDate today = newYorkDay(m_clock.now());
    QList<UnsettledOrder> found;
    for (const UnsettledOrder& order : m_orders) {
        if (order.account == account && order.symbol == symbol && newYorkDay(order.at) == today)
            found.append(order);
    }
    return found;
}

std::optional<UnsettledOrder> UnsettledMarks::find(const QString& externalIdentifier) const
{
    const auto mark = std::ranges::find(m_orders, externalIdentifier, &UnsettledOrder::externalIdentifier);
    return mark != m_orders.end() ? std::optional(*mark) : std::nullopt;
}

void UnsettledMarks::leave(UnsettledOrder order)
{
    dropEndedDays();
    m_orders.append(std::move(order));
    save();
}

void UnsettledMarks::update(const UnsettledOrder& order)
{
    const auto mark = std::ranges::find(m_orders, order.externalIdentifier, &UnsettledOrder::externalIdentifier);
    if (mark != m_orders.end())
        *mark = order;
}

void UnsettledMarks::forget(const QString& externalIdentifier)
{
    m_orders.removeIf(
        [&externalIdentifier](const UnsettledOrder& order) { return order.externalIdentifier == externalIdentifier; });
}

std::optional<QString> UnsettledMarks::lostFor(const QString& account, const QString& symbol) const
{
    if (!lostToday())
        return std::nullopt;
    const Lost& lost = m_lost.first();
    const bool cleared = std::ranges::any_of(lost.cleared, [&account, &symbol](const Cleared& holding) {
        return holding.account == account && holding.symbol == symbol;
    });
    return cleared ? std::nullopt : std::optional(lost.why);
}

std::optional<QString> UnsettledMarks::standingAlarm() const
{
    return lostToday() && !m_lost.first().alarmCleared ? std::optional(m_lost.first().why) : std::nullopt;
}

void UnsettledMarks::clearAlarm()
{
    if (!standingAlarm())
        return;
    m_lost.first().alarmCleared = m_clock.now();
    saveLost();
}

bool UnsettledMarks::endedBefore(const QString& account, qint64 orderId, const QDateTime& since) const
{
    return lostToday() && std::ranges::any_of(m_lost.first().ended, [&](const Ended& order) {
               return order.account == account && order.orderId == orderId && order.at <= since;
           });
}

void UnsettledMarks::noteLook(const QString& account, const QString& symbol, const QList<qint64>& ended,
                              bool noneCanFill)
{
    if (!lostToday())
        return;
    Lost& lost = m_lost.first();
    const QDateTime now = m_clock.now();
    for (const qint64 orderId : ended) {
        if (!std::ranges::any_of(
                lost.ended, [&](const Ended& order) { return order.account == account && order.orderId == orderId; }))
            lost.ended.append({.account = account, .orderId = orderId, .at = now});
    }
    if (noneCanFill && lostFor(account, symbol))
        lost.cleared.append({.account = account, .symbol = symbol, .at = now});
    saveLost();
}

bool UnsettledMarks::lostToday() const
{
    return !m_lost.isEmpty() && newYorkDay(m_lost.first().at) == newYorkDay(m_clock.now());
}

void UnsettledMarks::dropEndedDays()
{
    const QDate today = newYorkDay(m_clock.now());
    if (m_orders.removeIf([&today](const UnsettledOrder& order) { return newYorkDay(order.at) != today; }) > 0)
        save();
    if (!m_lost.isEmpty() && !lostToday()) {
        m_lost.clear();
        saveLost();
    }
}

void UnsettledMarks::save()
{
    std::ignore = m_storage.save(unsettledFileName, m_orders);
}

void UnsettledMarks::saveLost()
{
    std::ignore = m_storage.save(lostFileName, m_lost);
}

} // namespace corvantine
