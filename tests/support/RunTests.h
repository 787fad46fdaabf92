#pragma once

namespace corvantine {

/// Runs every test inside the application object that the caller has made. A qCritical() fails the running test, so
/// that an exception in a background task cannot pass unseen.
int runTests(int argc, char** argv);

} // namespace corvantine
