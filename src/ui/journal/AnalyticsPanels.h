/*
 * Declares the journal panels that show text or short lists. The list panels derive from
 * ShortListPanel and differ in title, spacing, row builder and empty text, while the base decides
 * between the rows and the note.
 */
#pragma once

#include "desk/JournalAnalytics.h"
#include "ui/kit/Kit.h"

namespace corvantine {

class WeeklyReviewPanel : public DeskPanel
{
    Q_OBJECT

public:
    WeeklyReviewPanel();

    void display(const Journal::WeeklyReview& review);

private:
    Label* m_span;
    // Made as a Paragraph and held through its base type.
    Label* m_text;
};

/// A panel of a few read-only rows, or a note when there are none.
class ShortListPanel : public DeskPanel
{
    Q_OBJECT

protected:
    ShortListPanel(const QString& title, Icon icon, int rowSpacing, const QString& subtitle = {});

    // `makeRow` may be a function or a lambda, so a builder can carry a value shared by the rows,
    // as WinRatePanel does with its column width. `emptyText` reaches the note only when there are
    // no items.
    template <typename Item, typename Make>
    void setRows(const QList<Item>& items, Make makeRow, const QString& emptyText)
    {
        m_rows->assign(items, makeRow);
        m_rows->setVisible(!items.isEmpty());
        m_note->setOrHide(items.isEmpty() ? emptyText : QString());
    }

private:
    CardList* m_rows;
    EmptyNote* m_note;
};

class TopMistakesPanel : public ShortListPanel
{
public:
    TopMistakesPanel();

    void display(const QList<Journal::RankedMistake>& mistakes);
};

class BestSetupsPanel : public ShortListPanel
{
public:
    BestSetupsPanel();

    void display(const QList<Journal::Bucket>& setups);
};

class InsightsPanel : public ShortListPanel
{
public:
    InsightsPanel();

    void display(const QStringList& lines, const QString& emptyText);
};

/// A bar for the win rate of each bucket.
class WinRatePanel : public ShortListPanel
{
public:
    WinRatePanel(const QString& title, Icon icon, const QString& subtitle = {});

    void display(const QList<Journal::Bucket>& buckets);
};

} // namespace corvantine
