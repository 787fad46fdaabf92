#pragma once

#include "core/Storage.h"
#include "market/ScanResult.h"
#include "trading/PaperJournalEntry.h"
#include "trading/RecordEdit.h"

namespace corvantine {

/// The trade ideas saved for later review, kept in "paper-journal.json". It has nothing to do with the book.
/// An edit that could not be written says so, but stands, and is written with the next one.
class PaperJournal : public QObject
{
    Q_OBJECT

public:
    static inline const QString fileName = u"paper-journal.json"_s;

    explicit PaperJournal(Storage& storage);

    /// Nothing when any entry is unreadable.
    static std::optional<QList<PaperJournalEntry>> decode(const QByteArray& bytes);

    /// Newest first.
    const QList<PaperJournalEntry>& entries() const { return m_entries; }

    Outcome add(const ScannerSignal& signal);
    /// Replaces the entry that has the same id.
    Outcome update(const PaperJournalEntry& entry);
    Outcome remove(QUuid id);

    /// Takes over another device's file without saving it. False, with nothing changed, when it does not decode.
    [[nodiscard]] bool applySynced(const QByteArray& bytes);

Q_SIGNALS:
    void changed();
    /// The trader removed or rewrote an idea, after changed().
    void edited(const RecordEdit& edit);

private:
    Outcome commit(QList<PaperJournalEntry> entries);

    Storage& m_storage;
    QList<PaperJournalEntry> m_entries;
};

} // namespace corvantine
