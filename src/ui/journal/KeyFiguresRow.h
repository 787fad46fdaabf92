/*
 * Declares a row of cards that remembers which key figure feeds which pair of labels.
 */
#pragma once

#include "desk/JournalFigures.h"
#include "ui/kit/Icon.h"
#include "ui/kit/Pane.h"

namespace corvantine {

class Label;

/// Six cards that sum up a period.
class KeyFiguresRow : public Pane
{
    Q_OBJECT

public:
    KeyFiguresRow();

    void display(const Journal::KeyFigures& figures);

private:
    struct Shown {
        // Names a member of KeyFigures, not a value, so it serves one period after another.
        Journal::KeyFigure Journal::KeyFigures::*figure;
        Label* value;
        Label* caption;
        bool isHighlighted;
    };

    QWidget* kpi(const QString& label, Icon icon, Journal::KeyFigure Journal::KeyFigures::*figure,
                 bool highlight = false);

    QList<Shown> m_cards;
};

} // namespace corvantine
