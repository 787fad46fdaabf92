/*
 * Keeps a map from contract key to claim time, loaded at construction. claim() and release() write
 * their changes to storage, while applySynced() replaces only the map in memory, and keeps it when
 * the bytes don't decode.
 */
#include "discord/ContractDedupe.h"

namespace corvantine {

ContractDedupe::ContractDedupe(Storage& storage, const Clock& clock)
    : m_storage(storage)
    , m_clock(clock)
    , m_times(storage.load<Times>(fileName).value_or(Times()))
{}

void ContractDedupe::claim(const QString& key)
{
    const QDateTime now = m_clock.now();
    const QDateTime lapsed = now.addMSecs(-Duration(10min).count());
    // A claim made at 10:00 still blocks at 10:09 and lapses at exactly 10:10.
    m_times.removeIf([&lapsed](Times::iterator entry) { return entry.value() <= lapsed; });
    if (m_times.contains(key))
        throw Error(u"Duplicate: this contract was already copied in the last 10 minutes"_s);

    m_times.insert(key, now);
    if (const Outcome saved = m_storage.save(fileName, m_times); !saved) {
        // Without this, a buy that never started would block its own retry.
        m_times.remove(key);
        throw Error(saved.error());
    }
}

void ContractDedupe::release(const QStringList& keys)
{
    if (m_times.removeIf([&keys](Times::iterator entry) { return keys.contains(entry.key()); }) > 0)
        std::ignore = m_storage.save(fileName, m_times);
}

bool ContractDedupe::applySynced(const QByteArray& bytes)
{
    const auto times = Json::tryDecode<Times>(bytes);
    m_times = times.value_or(m_times);
    return times.has_value();
}

} // namespace corvantine
