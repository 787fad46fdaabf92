#pragma once

#include <QWidget>

#include <functional>

namespace corvantine {

using Action = std::function<void()>;

/// Keeps a widget up to date: runs a function after its sources change, at most once a turn of the event loop, and
/// while the widget is hidden not until it is shown again. Made by Pane::watch().
class Watcher : public QObject
{
    Q_OBJECT

public:
    /// `&store` for its changed() signal, or `{&store, &Store::otherSignal}`.
    struct Source {
        template <typename Store>
        Source(Store* store)
            : Source(store, &Store::changed)
        {}
        template <typename Store, typename Signal>
        Source(Store* store, Signal signal)
            : attach([=](Watcher* watcher) { QObject::connect(store, signal, watcher, &Watcher::schedule); })
        {}

        std::function<void(Watcher*)> attach;
    };

    Watcher(QWidget& owner, std::initializer_list<Source> sources, Action update);

    void schedule();
    void run();

    /// Schedules the watchers of the nearest widget around `control` that has any. Controls call this after the
    /// user's action, so that one whose change was refused goes back to showing what the store holds.
    static void scheduleAround(const QWidget& control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_owner;
    Action m_update;
    bool m_stale = false;
};

} // namespace corvantine
