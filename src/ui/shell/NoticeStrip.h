#pragma once

#include "desk/Tone.h"
#include "ui/kit/Kit.h"

namespace corvantine {

/// A tinted line across the window, under the top bar.
class NoticeStrip : public Pane
{
    Q_OBJECT

public:
    explicit NoticeStrip(Icon icon, QWidget* trailing = nullptr);

    /// An empty message hides the strip.
    void display(const TonedText& message);

private:
    Icon m_icon;
    IconView* m_mark;
    Label* m_message;
};

} // namespace corvantine
