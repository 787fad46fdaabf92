#pragma once

#include "core/Clock.h"
#include "core/Storage.h"

namespace corvantine {

/// When the monitor last set out to buy each contract, so that it buys none twice within ten minutes: not after a
/// restart, nor on the next device.
class ContractDedupe
{
public:
    static inline const QString fileName = u"discord-monitor-dedupe.json"_s;

    ContractDedupe(Storage& storage, const Clock& clock);

    /// Records the present time under the key. Throws Error when the key is taken, or the record cannot be saved.
    void claim(const QString& key);
    /// Gives back the claims of a buy that sent nothing.
    void release(const QStringList& keys);
    [[nodiscard]] bool applySynced(const QByteArray& bytes);

private:
    using Times = QMap<QString, QDateTime>;

    Storage& m_storage;
    const Clock& m_clock;
    Times m_times;
};

} // namespace corvantine
