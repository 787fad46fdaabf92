#pragma once

#include "core/Timer.h"
#include "research/SignalEngine.h"
#include "ui/kit/Kit.h"

namespace corvantine {

class TradeTicketView;
struct Stores;

/// The options desk: runs the agent team, and shows its transcript beside the trade ticket. It stores nothing, and a
/// run ends with the page.
class OptionsCorvantineView : public Pane
{
    Q_OBJECT

public:
    explicit OptionsCorvantineView(const Stores& stores);

private:
    LayoutItem headerControls();
    LayoutItem controlPanel();
    LayoutItem workArea();
    MenuEntries brokerEntries() const;
    template <typename T>
    LayoutItem inputPicker(const QString& caption, T CorvantinePrompt::Inputs::*field, int width,
                           const typename Picker<T>::Options& options);
    void copyTranscript();
    void display();

    const Stores& m_stores;
    SignalEngine m_engine;
    CorvantinePrompt::Inputs m_inputs{.ticker = u"SPY"_s};
    /// The copy button says that it worked while this runs.
    Timer m_copied;

    Button* m_connect = nullptr;
    Button* m_brokerMenu = nullptr;
    Button* m_copy = nullptr;
    RunButton* m_run = nullptr;
    Label* m_budget = nullptr;
    RunError* m_error = nullptr;
    QWidget* m_introduction = nullptr;
    TextArea* m_transcript = nullptr;
    TradeTicketView* m_ticket = nullptr;
    Spinner* m_spinner = nullptr;
    RunFooter* m_footer = nullptr;
};

} // namespace corvantine
