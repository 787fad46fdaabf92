#pragma once

#include "ui/kit/Icon.h"
#include "ui/kit/Label.h"
#include "ui/kit/Pane.h"

namespace corvantine {

/// Stands in the middle of a panel that has nothing to show, and says why.
class Placeholder : public Pane
{
public:
    explicit Placeholder(Icon icon, const QString& text = {});

    void setText(const QString& text) { m_note->setText(text); }

private:
    EmptyNote* m_note;
};

} // namespace corvantine
