/*
 * Starts the sandbox, runs the event loop and prints the trades made before returning the loop's
 * status. Without a display it switches to off-screen drawing and, unless a lifetime is set, plans
 * a short run that leaves pictures. Errors thrown while parsing or preparing are printed and end
 * in a failing status.
 */
#include "core/Text.h"
#include "program/Sandbox.h"
#include "ui/shell/Startup.h"

#include <QApplication>
#include <QNetworkProxy>

using namespace corvantine;

namespace {

bool hasDisplay()
{
#ifdef Q_OS_MACOS
    return true;
#else
    return qgetenv("QT_QPA_PLATFORM") != "offscreen"
           && !(qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
#endif
}

/// With nobody to look at the window or close it, run for a while and leave pictures behind.
void planUnattendedRun(SandboxOptions& options)
{
    QTemporaryDir folder(QDir::tempPath() + u"/corvantine-screenshots-XXXXXX"_s);
    // The folder has to outlive this function, as the pictures are saved there later.
    folder.setAutoRemove(false);
    options.screenshots = folder.path();
    options.lifetime = 30s;
    fmt::print("There is no display: running off-screen for half a minute.\n");
    // Shows the message at once even when the output is piped and therefore buffered.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // Asked before the variable is set below, which would change the answer. The platform must in
    // turn be set before QApplication, which reads it when constructed.
    const bool attended = hasDisplay();
    if (!attended)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    // Keeps a proxy set on the machine from standing between the desk and its loopback servers.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);

    try {
        SandboxOptions options = SandboxOptions::parse(QApplication::arguments());
        if (options.wantsHelp) {
            fmt::print("{}", SandboxOptions::helpText());
            return EXIT_SUCCESS;
        }
        // --screenshots alone already brings a lifetime from parsing, so a folder that was asked
        // for is not replaced.
        if (!attended && !options.lifetime)
            planUnattendedRun(options);

        Startup::prepareApplication();
        const Sandbox sandbox(std::move(options));
        const int status = QApplication::exec();
        const QStringList trades = sandbox.tradesMade();
        fmt::print("Simulated trades made: {}\n", trades.size());
        for (const QString& trade : trades)
            fmt::print("  {}\n", trade);
        return status;
    } catch (const Error& error) {
        fmt::print(stderr, "{}\n", error.message());
        return EXIT_FAILURE;
    }
}
