#pragma once

#include "demo/StandInWorld.h"
#include "discord/DetectedSignal.h"

namespace corvantine {

/// A made-up alerter: a few entries at once, then an entry or an exit now and then.
class AlertFeed : public QObject
{
public:
    explicit AlertFeed(StandInWorld& world)
        : m_world(world)
    {}

    /// Goes on with the rotation after the newest of these alerts, the newest first, that came from it, so that a
    /// home used before gets new ones rather than repeats of those it lists.
    void goOnAfter(const QList<DetectedSignal>& listed);

    /// Posts for as long as this object lives.
    Task<> run();

private:
    void postEntry();

    StandInWorld& m_world;
    qsizetype m_entries = 0;
    /// Entered and not yet left, oldest first.
    QList<OptionContract> m_held;
};

} // namespace corvantine
