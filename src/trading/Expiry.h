#pragma once

#include "core/Literals.h"

#include <QDateTime>
#include <QTimeZone>

/// Expiration dates, which are New York dates written "yyyy-MM-dd".
namespace corvantine::Expiry {

/// Whole days to the midnight that begins the expiration date, so 0 on the day before it as well as on the day.
/// 99 for a text that is no date, which keeps every time stop from firing.
int daysToExp(const QString& expiration, const QDateTime& now, const QTimeZone& localZone);

/// From 15:45 on the expiration date, when real contracts are sold so that they are not exercised.
bool isLiveExpiryCutoff(const QString& expiration, const QDateTime& now);

/// From the day after the expiration date.
bool hasExpired(const QString& expiration, const QDateTime& now);

/// "MM/dd/yyyy"; a text that is no date comes back unchanged.
QString prettyExpiration(const QString& expiration);

} // namespace corvantine::Expiry
