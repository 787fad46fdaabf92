#pragma once

#include "ui/dashboard/DashboardCard.h"

namespace corvantine {

class Clock;
class PaperPositions;

/// Saves the closed positions, the open ones or the auto-trade log as a CSV file.
class ExportCard : public DashboardCard
{
    Q_OBJECT

public:
    ExportCard(const Clock& clock, PaperPositions& book);
};

} // namespace corvantine
