#pragma once

#include "broker/TastytradeStore.h"
#include "core/Clock.h"
#include "desk/Stores.h"
#include "desk/Tone.h"
#include "market/MarketStatus.h"
#include "trading/LiveOrderExecutor.h"

#include <QTimeZone>

namespace corvantine {

/// The wording of the window's frame and of the Settings page.
namespace ShellText {

/// "Paper", "Dry run" or "Live".
QString modeWord(LiveOrderExecutor::Mode mode);

/// The name of a signed-in session.
QString brokerName(const TastytradeStore::AuthState& auth);

/// " (5WT00123)", or nothing without an account.
QString accountTag(const std::optional<QString>& accountNumber);

/// "IRA (5WT00123)", or why there is no session.
TonedText brokerLabel(const TastytradeStore::AuthState& auth, const std::optional<QString>& accountNumber);

/// "+$87.25 (+0.85%)".
TonedText dailyPL(double dollars, double equity);

TonedText marketStatus(MarketStatus::Session session);

/// What keeps the desk from being well; empty when nothing does.
QStringList issues(const Stores& stores);

/// With seconds, on the 12- or 24-hour clock of the trader's locale.
QString timeOfDay(const QDateTime& instant, const QTimeZone& zone);

} // namespace ShellText

} // namespace corvantine
