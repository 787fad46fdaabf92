#pragma once

#include "core/Outcome.h"
#include "core/Task.h"

namespace corvantine {

/// The system's notification centre. No call waits for it.
class Notifier : public QObject
{
    Q_OBJECT

public:
    enum class Authorization { notDetermined, denied, authorized, provisional, ephemeral };

    /// Title and body are plain text.
    struct Notification {
        QString title;
        QString body;
        /// Stays on the screen and sounds an alarm, where the system can do so.
        bool critical = false;

        bool operator==(const Notification&) const = default;
    };

    /// Whether notifications would be shown now. Never fails.
    virtual Task<Authorization> authorization() = 0;
    /// Asks the trader for permission, on a system that wants one. Never fails.
    virtual Task<> requestAuthorization();
    /// A failure goes unreported.
    virtual void post(const Notification& notification) = 0;
    /// Opens the system's notification settings.
    virtual Outcome openSettings();

Q_SIGNALS:
    /// authorization() may have another answer now.
    void availabilityChanged();
};

} // namespace corvantine
