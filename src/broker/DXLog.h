#pragma once

#include "core/Clock.h"

#include <QThreadPool>

namespace corvantine {

/// "dxlink.log": the traffic of the live stream, for looking into a problem after the fact. It is private to the
/// user, and emptied at the first write of a run. The disk is touched on a thread of its own; a failure only loses
/// lines.
class DXLog
{
public:
    static inline const QString fileName = u"dxlink.log"_s;

    DXLog(Clock& clock, const QString& folder);

    void write(const QString& line);

private:
    void enqueue(std::function<void()> job);

    Clock& m_clock;
    QString m_path;
    bool m_started = false;
    /// One thread, so that entries keep their order. Its destructor waits for the last of them.
    QThreadPool m_queue;
};

} // namespace corvantine
