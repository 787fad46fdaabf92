#pragma once

#include "core/Literals.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace corvantine::Fmt {

/// Stands for a figure that is missing.
inline const QString dash = u"—"_s;

enum class Cents { shown, dropped };
/// For the last argument of usd() and signedUSD().
constexpr Cents whole = Cents::dropped;

/// "$1,234.50", "-$42.00".
QString usd(double amount, Cents cents = Cents::shown);
/// "+$87.25", "-$1,500".
QString signedUSD(double amount, Cents cents = Cents::shown);
/// 0.1234 with one digit is "12.3%".
QString pct(double fraction, int digits);
/// "+12.3%", "-5.0%".
QString signedPct(double fraction, int digits);

/// "1.25", or the dash.
QString price(std::optional<double> dollars);
/// "150", "152.5".
QString strike(double price);
/// "Mar 7" for "2025-03-07". Any other text comes back as it is.
QString expiry(const std::optional<QString>& expiration);
/// "Jan 17 152.5 P".
QString contract(const std::optional<QString>& expiration, std::optional<double> strikePrice, const QString& type);

/// Midnight in New York of a "yyyy-MM-dd" day.
std::optional<QDateTime> isoDay(const QString& text);
/// "Jan 17", in New York.
QString shortDay(const QDateTime& instant);
/// "Jan 17". Beside a clock(), pass both the same zone.
QString shortDay(const QDateTime& instant, const QTimeZone& zone);
/// "Jan 17, 2025".
QString longDay(const QDateTime& instant, const QTimeZone& zone);
/// "14:03:27".
QString clock(const QDateTime& instant, const QTimeZone& zone);
/// "Jan 17, 2:03 PM", in New York.
QString etStamp(const QDateTime& instant);

} // namespace corvantine::Fmt
