#pragma once

#include "ui/dashboard/DashboardCard.h"

namespace corvantine {

class SummaryReporter;

/// When the daily or weekly recap goes out, and a button to send one now.
class RecapCard : public DashboardCard
{
    Q_OBJECT

public:
    explicit RecapCard(SummaryReporter& summary);
};

} // namespace corvantine
