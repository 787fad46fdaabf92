#pragma once

#include "platform/Notifier.h"

#include <QList>

namespace corvantine {

/// A notification centre that shows nothing and keeps what it was given. It answers at once.
class RecordingNotifier : public Notifier
{
public:
    Authorization status = Authorization::authorized;
    /// Oldest first.
    QList<Notification> posted;
    int settingsOpened = 0;

    QStringList titles() const
    {
        QStringList titles;
        for (const Notification& notification : posted)
            titles.append(notification.title);
        return titles;
    }

    Task<Authorization> authorization() override { co_return status; }

    /// The trader says yes, if not asked before.
    Task<> requestAuthorization() override
    {
        if (status == Authorization::notDetermined)
            status = Authorization::authorized;
        co_return;
    }

    void post(const Notification& notification) override { posted.append(notification); }

    Outcome openSettings() override
    {
        ++settingsOpened;
        return Outcome::success();
    }
};

} // namespace corvantine
