/*
 * Runs the registered benchmarks inside a widget application that needs no screen and uses no
 * proxy.
 */
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QNetworkProxy>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Has to precede the application object, which chooses its platform plugin as it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    corvantine::Theme::install();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
