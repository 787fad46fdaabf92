#pragma once

#include "ui/kit/Sheet.h"

namespace corvantine {

class PaperAccount;

/// Asks for the paper account's starting balance.
class BalanceSheet : public Sheet
{
    Q_OBJECT

public:
    explicit BalanceSheet(PaperAccount& account);
};

} // namespace corvantine
