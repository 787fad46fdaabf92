/*
 * Starts the desktop program: it claims the single instance, builds the desk and its window, and
 * runs the event loop.
 */
#include "app/CorvantineApp.h"
#include "app/RealEnvironment.h"
#include "platform/SingleInstance.h"
#include "platform/SystemClock.h"
#include "tray/SystemNotifier.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/Startup.h"

#include <QApplication>

using namespace corvantine;

int main(int argc, char** argv)
{
    const QApplication application(argc, argv);
    Startup::prepareApplication();

    SystemClock clock;
    SingleInstance instance;
    // Claimed before the app is built, so a second process is turned away before it makes any
    // store. The local object lives until main() returns.
    if (const Outcome claimed = instance.claim(Storage(QDir::homePath()).supportFolder()); !claimed)
        return Startup::refuse(clock, claimed.error());

    SystemNotifier notifier;
    CorvantineApp app(realEnvironment(clock, notifier));
    ContentView window(app.stores());
    QObject::connect(&app.stores().updater, &AppUpdater::quitRequested, &QApplication::quit);
    Startup::show(window, [&app] { spawn(app.launch()); });
    return QApplication::exec();
}
