#pragma once

#include "core/Literals.h"

#include <QDateTime>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace corvantine {

/// The command line of corvantine-sandbox.
struct SandboxOptions {
    std::optional<QString> home;
    std::optional<QUrl> broker;
    std::optional<QDateTime> now;
    qsizetype history = 120;
    std::optional<Duration> lifetime;
    std::optional<QString> screenshots;
    bool wantsHelp = false;

    /// `arguments` begin with the program's name. Throws an Error that says what is wrong with them.
    static SandboxOptions parse(const QStringList& arguments);
    static QString helpText();
};

/// `now` if the market is open for another hour, and otherwise the middle of the latest weekday's morning.
QDateTime duringMarketHours(const QDateTime& now);

} // namespace corvantine
