#include "ui/shell/Startup.h"

#include "core/Timer.h"
#include "ui/kit/Kit.h"

#include <QApplication>

#include <fmt/format.h>

namespace corvantine::Startup {
namespace {

constexpr Duration refusalShownFor = 2500ms;
/// A window that starts hidden, as on a locked screen, gets no frame; trading must start all the same.
constexpr Duration longestWaitForFrame = 1s;

class FirstFrame : public QObject
{
public:
    FirstFrame(QWidget& window, std::function<void()> then)
        : QObject(&window)
        , m_then(std::move(then))
    {
        window.installEventFilter(this);
        startTimer(longestWaitForFrame);
    }

private:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(
                this, [this] { proceed(); }, Qt::QueuedConnection);
        return false;
    }

    void timerEvent(QTimerEvent*) override { proceed(); }

    void proceed()
    {
        deleteLater();
        if (const auto then = std::exchange(m_then, nullptr))
            then();
    }

    std::function<void()> m_then;
};

} // namespace

void prepareApplication()
{
    QApplication::setApplicationName(u"Corvantine"_s);
    QApplication::setDesktopFileName(u"corvantine"_s);
    Theme::install();
}

void show(QWidget& window, std::function<void()> then)
{
    new FirstFrame(window, std::move(then));
    window.show();
    QApplication::setWindowIcon(window.windowIcon());
}

int refuse(Clock& clock, const QString& reason)
{
    fmt::print(stderr, "{}\n", reason.toStdString());
    Pane notice(Column{{.padding = 28}, new Label(reason)});
    notice.show();
    Timer timer(clock);
    timer.start(refusalShownFor, &QApplication::quit);
    QApplication::exec();
    return EXIT_FAILURE;
}

} // namespace corvantine::Startup
