#pragma once

#include "core/Storage.h"
#include "trading/PaperPosition.h"

namespace corvantine {

/// The book's records and their file. The history only grows, so what a tick does must not depend on its length:
/// the open records are indexed, and a save encodes only those records that changed.
class PositionLedger
{
public:
    PositionLedger(Storage& storage, QString fileName);

    /// Nothing when any record is unreadable.
    static std::optional<QList<PaperPosition>> decode(const QByteArray& bytes);

    /// Newest first.
    const QList<PaperPosition>& all() const { return m_records; }
    QList<PaperPosition> open() const;
    std::optional<PaperPosition> find(const QUuid& id) const;

    void prepend(const PaperPosition& position);
    /// Replaces the record that find() gives for the same id.
    void update(const PaperPosition& position);
    /// False when no record has the id.
    bool remove(const QUuid& id);
    /// Takes over a whole file, which counts as saved. False, with nothing changed, when it does not decode.
    [[nodiscard]] bool reset(const QByteArray& bytes);

    /// Writes the file if anything changed since it was last written.
    Outcome save();

private:
    std::optional<qsizetype> indexOf(const QUuid& id) const;
    void indexOpenRecords();
    QByteArray encode();

    Storage& m_storage;
    QString m_fileName;
    QList<PaperPosition> m_records;
    /// The JSON of each record; empty where it has yet to be made.
    QList<QByteArray> m_encoded;
    QList<qsizetype> m_openIndexes;
    bool m_unsaved = false;
};

} // namespace corvantine
