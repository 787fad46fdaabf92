#pragma once

#include "core/Dates.h"
#include "core/HttpClient.h"
#include "core/Keychain.h"
#include "core/ManualClock.h"
#include "support/Printers.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantine {

/// The instant of a New York wall time, written "2025-11-17 10:00" or "2025-11-17 10:00:30".
QDateTime newYorkTime(const char* text);

/// Matches a QString that contains `part`.
MATCHER_P(HasText, part, "")
{
    return arg.contains(QString::fromUtf8(part));
}

/// The ground that a store stands on: a hand-driven clock and an empty home. Fixtures derive from it, so that their
/// own members are destroyed first.
struct Rig {
    /// A Monday, half an hour after the open.
    ManualClock clock{newYorkTime("2025-11-17 10:00"), Dates::newYork()};
    QTemporaryDir home;
    Storage storage{home.path()};
    Keychain keychain{storage};
    HttpClient http{clock};

    /// Runs a task to its end, moving the clock only as far as it needs, and gives its result or throws its error.
    template <typename T>
    T await(Task<T> task, Duration limit = 10min)
    {
        if (!clock.advanceUntil([&task] { return task.isReady(); }, limit))
            throw std::runtime_error("The task did not end.");
        return task.operator co_await().await_resume();
    }

    /// The message of the error that a task ends with.
    template <typename T>
    QString failureOf(Task<T> task)
    {
        try {
            static_cast<void>(await(std::move(task)));
        } catch (const Error& error) {
            return error.message();
        }
        return u"(no failure)"_s;
    }

    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const { return storage.read(name).value_or(QByteArray()); }
    /// Makes every save of `name` fail, even for root, while its present contents stay readable.
    void blockWrites(const QString& name) const;
    void allowWrites(const QString& name) const;
};

/// The permission bits of a file or folder, such as 0600.
unsigned modeOf(const QString& path);

} // namespace corvantine
