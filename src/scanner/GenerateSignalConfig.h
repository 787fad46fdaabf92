#pragma once

#include "core/Literals.h"

#include <QSet>
#include <QStringList>

#include <optional>

/// The fixed tickers of Generate Signal, all in upper case.
namespace corvantine::GenerateSignalConfig {

/// In scan order.
const QStringList& watchlist();
/// Indexes, funds and futures, which are never scanned.
const QSet<QString>& blocklist();
/// The watchlist without the blocklist.
QStringList universe();
/// `tickers` in their order and as written, less each one whose upper-case form is in `blocked`.
QStringList withoutBlocked(QStringList tickers, const QSet<QString>& blocked);

/// A complaint, should the two lists ever overlap.
std::optional<QString> validate();

} // namespace corvantine::GenerateSignalConfig
