#pragma once

#include "core/Timer.h"

#include <QObject>

namespace corvantine {

/// Something to watch() for a label that shows an age or a countdown: it changes every second.
class SecondHand : public QObject
{
    Q_OBJECT

public:
    SecondHand(Clock& clock, QObject* owner)
        : QObject(owner)
        , m_timer(clock)
    {
        m_timer.repeat(1s, [this] { Q_EMIT changed(); });
    }

Q_SIGNALS:
    void changed();

private:
    Timer m_timer;
};

} // namespace corvantine
