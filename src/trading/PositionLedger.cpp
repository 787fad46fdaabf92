/*
 * Keeps the book's records in memory beside the JSON of each and the indexes of the open ones. The
 * three lists must change together: a record and its JSON share an index, and m_openIndexes points
 * at both. A change empties or drops the JSON concerned and marks the ledger unsaved; save() then
 * encodes what is empty, joins everything into one array and writes it. Files come in through
 * reset(), at construction and on a later take-over, and replace all of this at once.
 */
#include "trading/PositionLedger.h"

#include "core/Text.h"

#include <cstring>

namespace corvantine {
namespace {

/// The quotation mark that ends the text which opens at `open`, or `end`.
const char* endOfText(const char* open, const char* end)
{
    for (const char* at = open + 1;; ++at) {
        at = static_cast<const char*>(std::memchr(at, '"', static_cast<size_t>(end - at)));
        if (!at)
            return end;
        const char* backslashes = at;
        // This stops at the opening quotation mark at the latest, so it cannot run out of the
        // text.
        while (backslashes[-1] == '\\')
            --backslashes;
        // Backslashes pair up. After an even number the quotation mark is a real end; after an odd
        // number the last one escapes it, and the search goes on.
        if ((at - backslashes) % 2 == 0)
            return at;
    }
}

/// Cuts a JSON array at its own commas, and checks nothing else. Empty unless the bytes are in brackets.
QList<QByteArrayView> arrayElements(QByteArrayView bytes)
{
    bytes = bytes.trimmed();
    if (!bytes.startsWith('[') || !bytes.endsWith(']'))
        return {};

    QList<QByteArrayView> elements;
    const char* start = bytes.begin() + 1;
    const char* const end = bytes.end() - 1;
    qsizetype depth = 0;
    for (const char* at = start; at < end; ++at) {
        // Texts are skipped whole, since a comma or a bracket in a trader's note must not cut or
        // nest anything.
        if (*at == '"') {
            at = endOfText(at, end);
        } else if (*at == '{' || *at == '[') {
            ++depth;
        } else if (*at == '}' || *at == ']') {
            --depth;
        } else if (*at == ',' && depth == 0) {
            // Only commas outside any inner bracket cut: [{"a":[1,2]},{}] gives two elements, not
            // three.
            elements.emplaceBack(start, at);
            start = at + 1;
        }
    }
    // No comma follows the last element. An empty array therefore gives one empty element, which
    // decode() leaves to the parser of whole files.
    elements.emplaceBack(start, end);
    return elements;
}

} // namespace

PositionLedger::PositionLedger(Storage& storage, QString fileName)
    : m_storage(storage)
    , m_fileName(std::move(fileName))
{
    m_storage.loadWith(m_fileName, [this](const QByteArray& bytes) { return reset(bytes); });
}

std::optional<QList<PaperPosition>> PositionLedger::decode(const QByteArray& bytes)
{
    // One record at a time: the parse tree of a whole long history outgrows the processor's caches.
    const QList<QByteArrayView> elements = arrayElements(bytes);
    // Covers an empty array, a single record and bytes that are no array at all, where the
    // ordinary parser gives the verdict.
    if (elements.size() < 2)
        return Json::tryDecode<QList<PaperPosition>>(bytes);

    QList<PaperPosition> records;
    records.reserve(elements.size());
    for (const QByteArrayView element : elements) {
        // The raw data is not copied but points into `bytes`, which outlives the loop.
        auto record = Json::tryDecode<PaperPosition>(QByteArray::fromRawData(element.data(), element.size()));
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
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
    // The older records have each moved down by one. This has to come before index 0 is added for
    // the new record, which would otherwise be shifted too.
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
    // Empty JSON makes the next encode() write this record anew. Without it the file would keep
    // the old state.
    m_encoded[*index].clear();
    if (!position.isOpen())
        m_openIndexes.removeOne(*index);
    m_unsaved = true;
}

bool PositionLedger::remove(const QUuid& id)
{
    bool removed = false;
    // Loops so that every record with this id goes, should there be duplicates.
    while (const auto index = indexOf(id)) {
        m_records.removeAt(*index);
        m_encoded.removeAt(*index);
        // The records behind the removed one have moved up, and the next indexOf() already reads
        // these indexes.
        indexOpenRecords();
        removed = m_unsaved = true;
    }
    return removed;
}

bool PositionLedger::reset(const QByteArray& bytes)
{
    // Decoded in full before any member is touched, so a bad file leaves the ledger as it was.
    auto records = decode(bytes);
    if (!records)
        return false;
    m_records = std::move(*records);
    // Now, or the first stop after a launch or a take-over would wait for the whole history.
    m_encoded.clear();
    m_encoded.reserve(m_records.size());
    for (const PaperPosition& record : std::as_const(m_records))
        m_encoded.append(Json::encode(record));
    indexOpenRecords();
    m_unsaved = false;
    return true;
}

Outcome PositionLedger::save()
{
    if (!m_unsaved)
        return Outcome::success();
    try {
        Outcome outcome = m_storage.write(m_fileName, encode());
        // After a failed write the ledger stays unsaved, and the next save() tries again. The same
        // holds when encoding throws, since this line is then not reached.
        m_unsaved = !outcome;
        return outcome;
    } catch (const Json::CodingError& error) {
        return Outcome::failure(qformat("Could not save {}: {}.", m_fileName, error.message()));
    }
}

std::optional<qsizetype> PositionLedger::indexOf(const QUuid& id) const
{
    // The open records are looked at first, which spares most ticks a search through the history.
    // Should an open and a closed record share an id, the open one is found.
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
    // Two brackets, and below a comma for each record, which is one more than needed: records of
    // 100 and 50 bytes reserve 154 and fill 153.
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
        // A size of 1 means that only the opening bracket is there, so the first record gets no
        // comma.
        if (bytes.size() > 1)
            bytes.append(',');
        bytes.append(record);
    }
    bytes.append(']');
    return bytes;
}

} // namespace corvantine
