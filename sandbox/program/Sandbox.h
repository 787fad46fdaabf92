#pragma once

#include "app/CorvantineApp.h"
#include "demo/AlertFeed.h"
#include "demo/SandboxOptions.h"
#include "platform/SingleInstance.h"
#include "platform/SystemClock.h"
#include "tray/SystemNotifier.h"
#include "ui/shell/ContentView.h"

namespace corvantine {

/// The product's own composition root and window, over the stand-in servers and in a home of its own.
class Sandbox : public QObject
{
public:
    /// Seeds a new home and shows the window. Throws when the home cannot be used.
    explicit Sandbox(SandboxOptions options);

    /// One line for each buy and sale since the start.
    QStringList tradesMade() const;

private:
    Environment prepareHome();
    Task<> launch();
    Task<> quitAfter(Duration lifetime);

    SandboxOptions m_options;
    SystemClock m_clock;
    QTemporaryDir m_temporaryHome;
    SingleInstance m_instance;
    bool m_seeded = false;
    StandInWorld m_world;
    /// The desktop's, when there is a desktop to show its messages.
    std::optional<SystemNotifier> m_desktopNotifier;
    AlertFeed m_alerts;
    CorvantineApp m_app;
    ContentView m_window;
    /// By id, for every position that the book began with.
    QHash<QUuid, bool> m_wasOpenAtStart;
};

} // namespace corvantine
