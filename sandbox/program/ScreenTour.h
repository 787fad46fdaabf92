#pragma once

#include "core/Clock.h"

namespace corvantine {

class ContentView;

/// Visits every page and tab of the window, and writes a picture of each with a list of its texts beside it.
class ScreenTour : public QObject
{
public:
    ScreenTour(Clock& clock, ContentView& window, QString folder);

    /// Throws when a file cannot be written.
    Task<> run();

private:
    Task<> capture(QString name);

    Clock& m_clock;
    ContentView& m_window;
    QString m_folder;
};

} // namespace corvantine
