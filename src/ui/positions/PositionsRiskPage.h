#pragma once

#include "ui/kit/Pane.h"

namespace corvantine {

struct Stores;

/// The "Positions / Risk" page: the portfolio at a glance, or the table in which its positions are managed.
class PositionsRiskPage : public Pane
{
    Q_OBJECT

public:
    explicit PositionsRiskPage(const Stores& stores);

private:
    enum class Mode { overview, manage };

    void display(Mode mode);

    const Stores& m_stores;
    Mode m_mode = Mode::overview;
    Pane* m_host;
    QWidget* m_view = nullptr;
};

} // namespace corvantine
