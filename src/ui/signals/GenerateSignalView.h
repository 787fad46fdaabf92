#pragma once

#include "ui/kit/Pane.h"

namespace corvantine {

struct Stores;

/// A tab of the Signals page.
class GenerateSignalView : public Pane
{
    Q_OBJECT

public:
    explicit GenerateSignalView(const Stores& stores);
};

} // namespace corvantine
