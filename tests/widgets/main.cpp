/*
 * Runs the widget tests without a display; the platform must be set before QApplication is
 * constructed.
 */
#include "support/RunTests.h"
#include "ui/kit/Theme.h"

#include <QApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    corvantine::Theme::install();
    return corvantine::runTests(argc, argv);
}
