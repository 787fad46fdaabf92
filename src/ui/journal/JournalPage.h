#pragma once

#include "ui/kit/Pane.h"

namespace corvantine {

struct Stores;

/// The page behind "Journal": the performance of the closed trades, or the saved trade ideas.
class JournalPage : public Pane
{
    Q_OBJECT

public:
    explicit JournalPage(const Stores& stores);
};

} // namespace corvantine
