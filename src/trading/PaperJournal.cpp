/*
 * Keeps a list of saved trade ideas and writes the whole list on each edit. Adding, updating and
 * removing build a changed copy and hand it to commit, which checks the numbers, takes the list
 * over, saves it and emits changed(). Updates and removals then emit edited() if the change really
 * stands in memory. Files from disk and from other devices take another path, through decode and
 * applySynced, which does not save.
 */
#include "trading/PaperJournal.h"

#include "core/Dates.h"
#include "core/ReferenceDate.h"

#include <cmath>

namespace corvantine {
namespace {

const QString entryGoneText = u"This entry is no longer in the journal."_s;

/// Early files hold the date as a number.
PaperJournalEntry readJournalEntry(QJsonObject object)
{
    // The number is rewritten as ISO text before the entry is read, so the entry's own reader
    // needs to know one form only.
    const auto key = "createdAt"_L1;
    if (object.value(key).isDouble())
        object.insert(key, Dates::isoText(Json::read<ReferenceDate>(object.value(key))));
    return Json::read<PaperJournalEntry>(object);
}

bool hasFiniteNumbers(const PaperJournalEntry& entry)
{
    // An absent premium is read as 0 and passes; only a NaN or an infinity fails.
    return std::ranges::all_of(
        std::array{std::optional(entry.strike), entry.entryPremium, entry.bid, entry.ask, entry.exitPremium},
        [](std::optional<double> number) { return std::isfinite(number.value_or(0)); });
}

} // namespace

PaperJournal::PaperJournal(Storage& storage)
    : m_storage(storage)
{
    // The changed() that this emits reaches nobody, since nothing can be connected before the
    // constructor ends.
    m_storage.loadWith(fileName, [this](const QByteArray& bytes) { return applySynced(bytes); });
}

std::optional<QList<PaperJournalEntry>> PaperJournal::decode(const QByteArray& bytes)
{
    try {
        QList<PaperJournalEntry> entries;
        // A single bad entry throws out of the loop and discards those already read, so a caller
        // never gets part of a list.
        for (const QJsonObject& object : Json::decode<QList<QJsonObject>>(bytes))
            entries.append(readJournalEntry(object));
        return entries;
    } catch (const Json::CodingError&) {
        return std::nullopt;
    }
}

Outcome PaperJournal::add(const ScannerSignal& signal)
{
    const TickerCandidate& candidate = signal.candidate;
    const OptionContract contract =
        candidate.chosenContract.value_or(OptionContract{.symbol = u"—"_s, .expiration = u"—"_s});
    const PaperJournalEntry entry{.id = QUuid::createUuid(),
                                  .createdAt = signal.timestamp,
                                  .ticker = candidate.symbol,
                                  .direction = toText(candidate.direction),
                                  .contract = contract.symbol,
                                  .expiration = contract.expiration,
                                  .strike = contract.strike,
                                  .entryPremium = contract.mid,
                                  .bid = contract.bid,
                                  .ask = contract.ask,
                                  .score = candidate.score,
                                  .thesis = signal.thesis,
                                  .stop = signal.stopLoss,
                                  .takeProfit = signal.takeProfit};
    // Put in front, which is what keeps the list newest first.
    return commit(QList{entry} + m_entries);
}

Outcome PaperJournal::update(const PaperJournalEntry& entry)
{
    QList<PaperJournalEntry> entries = m_entries;
    const auto stored = std::ranges::find(entries, entry.id, &PaperJournalEntry::id);
    if (stored == entries.end())
        return Outcome::failure(entryGoneText);
    // Must be taken before the next line overwrites the stored entry, since the edit reports the
    // earlier setting too.
    const QString before = RecordEdit::settingOf(*stored);
    *stored = entry;
    Outcome saved = commit(std::move(entries));
    // Asks the list rather than the outcome, because a failure can mean two things. A refused
    // number leaves the old list, and no edit is reported; a failed write keeps the new one, and
    // the edit is.
    if (m_entries.contains(entry)) {
        Q_EMIT edited({.id = entry.id,
                       .kind = RecordEdit::Kind::idea,
                       .setting = RecordEdit::settingOf(entry),
                       .before = QStringList{before}});
    }
    return saved;
}

Outcome PaperJournal::remove(QUuid id)
{
    QList<PaperJournalEntry> entries = m_entries;
    // Nothing removed means an unknown id, which ends here without a save or a signal.
    if (entries.removeIf([id](const PaperJournalEntry& entry) { return entry.id == id; }) == 0)
        return Outcome::failure(entryGoneText);
    Outcome saved = commit(std::move(entries));
    // As in update, the list decides: the removal is reported once the id is gone from it, even if
    // the write failed.
    if (std::ranges::find(m_entries, id, &PaperJournalEntry::id) == m_entries.end())
        Q_EMIT edited({.id = id, .kind = RecordEdit::Kind::ideaRemoval});
    return saved;
}

bool PaperJournal::applySynced(const QByteArray& bytes)
{
    // Decoded in full before the list is touched, so an unreadable file leaves the present entries
    // alone.
    auto entries = decode(bytes);
    if (!entries)
        return false;
    m_entries = std::move(*entries);
    Q_EMIT changed();
    return true;
}

Outcome PaperJournal::commit(QList<PaperJournalEntry> entries)
{
    // One such number would keep every later change from being saved.
    if (!std::ranges::all_of(entries, hasFiniteNumbers))
        return Outcome::failure(u"A premium must be a number."_s);
    // Taken over before the save, so that a failed write loses nothing: the next commit starts
    // from this list and writes all of it.
    m_entries = std::move(entries);
    Outcome saved = m_storage.save(fileName, m_entries);
    Q_EMIT changed();
    return saved;
}

} // namespace corvantine
