#pragma once

#include "ui/kit/Pane.h"

namespace corvantine {

/// A hosted page whose header chooses among several views. It opens on the first, and builds each anew when chosen.
class TabbedPage : public Pane
{
    Q_OBJECT

public:
    struct Tab {
        QString title;
        std::function<QWidget*()> build;
    };

    TabbedPage(const QString& title, const QString& subtitle, const QList<Tab>& tabs);

private:
    qsizetype m_section = 0;
};

} // namespace corvantine
