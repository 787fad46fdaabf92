#pragma once

#include "ui/kit/Kit.h"

#include <optional>

/// What the two signal pages have in common.
namespace corvantine {

/// Those of a narrow band across the page, such as its footer, and of a roomy one, such as its header.
constexpr Padding narrowBand{20, 8};
constexpr Padding roomyBand{20, 12};
/// Fixed, so that a header does not grow when its Clear button appears.
constexpr int listHeaderHeight = 30;
/// Lines up the controls of the rows that begin with a caption.
constexpr int rowCaptionWidth = 76;

/// Ends each tooltip that speaks of stops: the monitor's positions follow the alerter's exits instead.
inline const QString noStopNote = u"A copied position has no stop until you switch on its Auto-manage."_s;

/// A store's latest error, between two bands. Without one it takes no room.
class ErrorBand : public Pane
{
public:
    ErrorBand();

    void display(const std::optional<QString>& error);

private:
    Banner* m_banner;
};

/// What a control is called.
Label* newCaption(const QString& text);

/// A small label above a figure.
ValueLine* newFigure(const QString& label, int valueSize);

/// A word on a borderless patch of its own colour.
Chip* newPatch(double fill = 0.15, const TextStyle& font = Font::meta.medium().tabular());

} // namespace corvantine
