#pragma once

#include "analysis/TickerAnalysis.h"
#include "core/Timer.h"
#include "ui/kit/Kit.h"

namespace corvantine {

class TickerAnalyzer;
struct Stores;

/// What the analyzer concluded and why, with the two things to do about it. What came of the last save or buy stays
/// under the next verdict.
class VerdictCard : public Card
{
    Q_OBJECT

public:
    VerdictCard(const TickerAnalyzer& analyzer, const Stores& stores);

private:
    void saveToJournal();
    Task<> paperBuy();
    void flash(Timer& toast);
    void displayVerdict(const TickerAnalysis& analysis);
    void displayActions(const TickerAnalysis& analysis);

    const TickerAnalyzer& m_analyzer;
    const Stores& m_stores;
    /// A button says that it worked while its timer runs.
    Timer m_savedToast;
    Timer m_boughtToast;
    Timer m_buyStatusTimer;
    QString m_buyStatus;
    QString m_buyError;
    QString m_saveError;

    IconView* m_icon = new IconView(Icon::none, 30);
    Label* m_word = new Label({}, Font::display);
    Label* m_symbol = new Label({}, Font::mono(15).medium());
    Chip* m_direction = solidChip({}, Theme::muted);
    Chip* m_score = solidChip({}, Theme::muted);
    Button* m_save;
    Button* m_buy;
    CardList* m_outcomes = new CardList;
    Label* m_reason = new Paragraph({}, Font::caption, Theme::text);
    CardList* m_cautions = new CardList;
};

} // namespace corvantine
