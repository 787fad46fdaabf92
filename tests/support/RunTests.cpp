/*
 * Starts GoogleTest, routes Qt's messages into it and runs the tests.
 */
#include "support/RunTests.h"

#include <QNetworkProxy>

#include <gtest/gtest.h>

#include <iostream>

namespace corvantine {

int runTests(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Without this, a proxy set up on the machine could come between the tests and their local
    // servers.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg)
            ADD_FAILURE() << message.toStdString();
        else if (!message.startsWith(u"This plugin does not support")) // The off-screen platform, at every pop-up.
            std::cerr << message.toStdString() << '\n';
    });
    // The result is 0 only if every test passed.
    return RUN_ALL_TESTS();
}

} // namespace corvantine
