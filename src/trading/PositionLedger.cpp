#include "trading/PositionLedger.h"

#include "core/Text.h"

namespace corvantine {

PositionLedger::PositionLedger(Storage& storage, QString fileName)
    : m_storage(storage)
    , m_fileName(std::move(fileName))
{
    reset(m_storage.load<QList<PaperPosition>>(m_fileName).value_or(QList<PaperPosition>()));
}

QList<PaperPosition> PositionLedger::open() const
{
    QList<PaperPosition> records;
    records.reserve(m_openIndexes.size());
    for (const qsizetype index : m_openIndexes)
        records.append(m_records.at(index));
    return records;
}

std::optional<PaperPosition> PositionLedger::find(const QUuid& id) const
{
    const auto index = indexOf(id);
    return index ? std::optional(m_records.at(*index)) : std::nullopt;
}

void PositionLedger::prepend(const PaperPosition& position)
{
    m_records.prepend(position);
    m_encoded.prepend(QByteArray());
    for (qsizetype& index : m_openIndexes)
        ++index;
    if (position.isOpen())
        m_openIndexes.prepend(0);
    m_unsaved = true;
}

void PositionLedger::update(const PaperPosition& position)
{
    const auto index = indexOf(position.id);
    if (!index)
        return;
    m_records[*index] = position;
    m_encoded[*index].clear();
    if (!position.isOpen())
        m_openIndexes.removeOne(*index);
    m_unsaved = true;
}

bool PositionLedger::remove(const QUuid& id)
{
    bool removed = false;
    while (const auto index = indexOf(id)) {
        m_records.removeAt(*index);
        m_encoded.removeAt(*index);
        indexOpenRecords();
        removed = m_unsaved = true;
    }
    return removed;
}

void PositionLedger::reset(QList<PaperPosition> records)
{
    m_records = std::move(records);
    m_encoded = QList<QByteArray>(m_records.size());
    indexOpenRecords();
    m_unsaved = false;
}

Outcome PositionLedger::save()
{
    if (!m_unsaved)
        return Outcome::success();
    try {
        Outcome outcome = m_storage.write(m_fileName, encode());
        m_unsaved = !outcome;
        return outcome;
    } catch (const Json::CodingError& error) {
        return Outcome::failure(qformat("Could not save {}: {}.", m_fileName, error.message()));
    }
}

std::optional<qsizetype> PositionLedger::indexOf(const QUuid& id) const
{
    for (const qsizetype index : m_openIndexes) {
        if (m_records.at(index).id == id)
            return index;
    }
    const auto found = std::ranges::find(m_records, id, &PaperPosition::id);
    return found == m_records.end() ? std::nullopt : std::optional(found - m_records.begin());
}

void PositionLedger::indexOpenRecords()
{
    m_openIndexes.clear();
    for (qsizetype index = 0; index < m_records.size(); ++index) {
        if (m_records.at(index).isOpen())
            m_openIndexes.append(index);
    }
}

QByteArray PositionLedger::encode()
{
    qsizetype size = 2;
    for (qsizetype index = 0; index < m_records.size(); ++index) {
        if (m_encoded.at(index).isEmpty())
            m_encoded[index] = Json::encode(m_records.at(index));
        size += m_encoded.at(index).size() + 1;
    }
    QByteArray bytes;
    bytes.reserve(size);
    bytes.append('[');
    for (const QByteArray& record : std::as_const(m_encoded)) {
        if (bytes.size() > 1)
            bytes.append(',');
        bytes.append(record);
    }
    bytes.append(']');
    return bytes;
}

} // namespace corvantine
