#pragma once

#include "core/Timer.h"
#include "ui/kit/Card.h"

namespace corvantine {

class PaperPositions;

/// Whether the price poll and the automatic exits are working, and what they did last.
class AutoManagerCard : public Card
{
    Q_OBJECT

public:
    AutoManagerCard(Clock& clock, PaperPositions& book);

private:
    Timer m_recheck;
};

} // namespace corvantine
