#pragma once

#include "ui/kit/Layout.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Watcher.h"

#include <QHash>
#include <QScrollArea>

namespace corvantine {

/// A plain container, and the base of pages and panels. Wrap a layout in one to hide, size or disable it as a whole.
class Pane : public QWidget
{
    Q_OBJECT

public:
    Pane() = default;
    explicit Pane(const LayoutItem& content, const Ink& background = {});
    ~Pane() override;

    /// Call it once.
    void setContent(const LayoutItem& content);
    void setBackground(const Ink& color);

    /// Runs `update` now and whenever a source changes (see Watcher). Call it after setContent().
    Watcher* watch(std::initializer_list<Watcher::Source> sources, Action update);
    /// Runs this pane's watchers now, after a change of its own state.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ink m_background;
};

/// Scrolls its content, and takes all the room it is offered.
class ScrollPane : public QScrollArea
{
    Q_OBJECT

public:
    explicit ScrollPane(const LayoutItem& content);

    /// Makes it as high as its content instead, up to `limit`.
    ScrollPane* fitUpTo(int limit);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_limit = 0;
};

/// Shows one of several views. Each is built when it is first asked for, and then kept.
class Switcher : public Pane
{
    Q_OBJECT

public:
    Switcher();

    /// `key` is an enumeration case or an integer.
    template <typename Key>
    QWidget* display(Key key, const std::function<QWidget*()>& build)
    {
        return displayView(static_cast<int>(key), build);
    }

private:
    QWidget* displayView(int key, const std::function<QWidget*()>& build);

    QHash<int, QWidget*> m_views;
    QWidget* m_current = nullptr;
};

} // namespace corvantine
