#pragma once

#include "core/Clock.h"

#include <functional>

class QWidget;

/// What the product and the sandbox both do in main().
namespace corvantine::Startup {

/// Names the application and installs the theme. Call it once, before the first widget.
void prepareApplication();

/// Shows the window and runs `then` once its first frame is on screen, so that nothing holds that frame up.
void show(QWidget& window, std::function<void()> then);

/// Says why the program cannot start, on standard error and for a moment in a window, and gives the exit status.
int refuse(Clock& clock, const QString& reason);

} // namespace corvantine::Startup
