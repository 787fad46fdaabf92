/*
 * Runs all tests inside a Qt application without a user interface.
 */
#include "support/RunTests.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    return corvantine::runTests(argc, argv);
}
