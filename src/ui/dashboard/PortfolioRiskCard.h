#pragma once

#include "ui/kit/Card.h"

namespace corvantine {

class PaperAccount;
class PaperPositions;

/// The premium at risk, and the account's rules for sizing and managing new positions.
class PortfolioRiskCard : public Card
{
    Q_OBJECT

public:
    PortfolioRiskCard(PaperPositions& book, PaperAccount& account);
};

} // namespace corvantine
