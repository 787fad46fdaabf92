#pragma once

#include "core/Literals.h"

#include <QStringList>

/// The twelve names that travel between devices.
namespace corvantine::SyncFiles {

/// Trading state: pushed only by the device that holds the lease, and pulled only by the others.
inline const QStringList state{u"paper-positions.json"_s,        u"auto-trade-log.json"_s,
                               u"paper-journal.json"_s,          u"discord-monitor-detected.json"_s,
                               u"discord-monitor-dedupe.json"_s, u"generated-signals.json"_s,
                               u"scanner-result.json"_s};

/// Pushed and pulled by every device.
inline const QStringList settings{u"scanner-settings.json"_s, u"paper-account.json"_s, u"discord-monitor-prefs.json"_s,
                                  u"generate-prefs.json"_s};

/// The syncable credentials, which travel like a settings file.
inline const QString vault = u"vault"_s;

bool isSynced(const QString& name);

/// Drops the fraction from every UTC time in the text, since the stores read whole seconds only.
QByteArray normalizeDates(const QByteArray& bytes);

} // namespace corvantine::SyncFiles
