/*
 * Lets the trader close a position at a typed or suggested price. The sheet works on its own copy
 * of the position, which display() renews from the book on each refresh, along with the preview
 * and the state of the button. Changes in the book, price ticks and edits of the price lead there.
 * submit() checks the price, goes through confirmSale(), and closes the sheet only once the sale
 * has succeeded.
 */
#include "ui/positions/FakeSellView.h"

#include "core/Text.h"
#include "desk/PositionRow.h"
#include "desk/PositionSale.h"
#include "ui/positions/ConfirmSale.h"

#include <QKeyEvent>

namespace corvantine {

FakeSellView::FakeSellView(PaperPositions& book, PaperPosition position)
    : Sheet(560)
    , m_book(book)
    , m_position(std::move(position))
{
    const QString priceName = u"Exit price per contract"_s;
    const QString notesName = u"Notes (optional)"_s;
    setContent(Column{{.spacing = 16},
                      Row{new IconView(Icon::cartMinus, 18, Theme::negative), m_title = new Label({}, Font::title),
                          Spacer{}, m_badge = new Chip({}, Theme::warning, ChipStyle::badge())},
                      positionCard(),
                      Row{new Label(priceName, Font::mono(11), Theme::secondary), Spacer{},
                          m_price = new NumberField(priceName, 100, u"0.00"_s),
                          new TintedButton(u"Use Mid"_s, [this] { useMid(); })},
                      Row{new Label(u"Realized P/L"_s, Font::meta, Theme::secondary), Spacer{},
                          m_preview = new Label({}, Font::bodyStrong.tabular(), Theme::text, {.elide = true})},
                      Column{{.spacing = 4},
                             new Label(notesName, Font::meta, Theme::muted),
                             m_notes = new TextField(notesName, {.placeholder = u"e.g. cut for theta, T1 hit, etc"_s})},
                      m_error = new Banner,
                      Row{withHeight(28, new TintedButton(u"Cancel"_s, [this] { dismiss(); })), Spacer{},
                          m_confirm = withWidth(180, (new ThemePrimaryButton(
                                                          {}, [this] { submit(); }, Icon::checkCircleFill))
                                                         ->dimming())},
                      m_footer = new Paragraph({}, Font::meta)});
    m_price->onEdit([this](const QString&) { refresh(); });
    watch({&book, {&book, &PaperPositions::pricesChanged}}, [this] { display(); });
    // Fills in the suggested price after the fields and the watcher exist, since useMid() needs
    // both. The text is then selected, so that typing replaces it.
    useMid();
    m_price->selectAll();
}

// Strike, expiration and entry are written once, when the card is built. Only m_holding and m_mid
// are kept, for display() to fill as the quantity and the price change.
QWidget* FakeSellView::positionCard()
{
    const auto fact = [](const QString& label, const QString& value) {
        const ValueLineOptions look{.labelFont = Font::meta.medium(),
                                    .valueFont = Font::meta.medium(),
                                    .labelColor = Theme::muted,
                                    .stacked = true};
        return (new ValueLine(label, look))->set(value);
    };
    return new Card(CardStyle::well(),
                    Column{m_holding = new Label({}, Font::mono(13).medium(), positionTypeTone(m_position)),
                           new Label(m_position.contractSymbol, Font::mono(11), Theme::secondary),
                           Grid{{.columns = 4, .spacing = 12},
                                fact(u"Strike"_s, positionPriceText(m_position.strike)),
                                fact(u"Exp"_s, m_position.expiration),
                                fact(u"Entry"_s, positionPriceText(m_position.entryPrice)),
                                m_mid = fact(u"Mid (live)"_s, {})}});
}

// The book's version is taken only while the position is open. If it has been closed or is no
// longer found, the sheet keeps the last version it had.
void FakeSellView::display()
{
    // An automatic exit may trim the position behind the sheet.
    if (const auto held = m_book.find(m_position.id); held && held->isOpen())
        m_position = *held;
    displayKind(m_position.liveAccount.has_value());
    m_holding->setText(qformat("{} · {} · {}x", m_position.ticker, toText(m_position.optionType), m_position.quantity));
    m_mid->set(positionPriceText(m_book.midOf(m_position), u"N/A"_s));
    m_preview->set(PositionSale::preview(m_position, m_price->text()));
    // Uses the same test as submit(), so the button is enabled just when the text gives a price.
    // The keyboard shortcut does not pass through the button, so submit() has to test again.
    m_confirm->setEnabled(PositionSale::exitPrice(m_position, m_price->text()).has_value());
}

// Runs on every refresh, not just once, because the position may have been replaced by the book's
// version, and its liveAccount decides the wording and the colours.
void FakeSellView::displayKind(bool isLive)
{
    m_title->setText(isLive ? u"Live Sell"_s : u"Fake Sell"_s);
    setAccessibleName(m_title->text());
    m_badge->set(isLive ? u"Live"_s : u"Paper"_s, isLive ? Theme::negative : Theme::warning);
    m_confirm->setLabel(isLive ? u"Submit live sell"_s : u"Confirm Fake Sell"_s);
    m_confirm->setButtonStyle(ButtonStyle::primary(isLive ? Theme::negative : Theme::accent));
    if (isLive) {
        m_footer->set(
            u"This WILL send a real order to Tastytrade. The book records the price above, whatever the order fills at."_s,
            Theme::negative);
    } else {
        m_footer->set(u"Paper trading only. This will NOT send a real order to Tastytrade."_s, Theme::muted);
    }
}

void FakeSellView::useMid()
{
    // Overwrites whatever was typed, with the price the book suggests for an exit rather than the
    // mid shown on the card.
    m_price->setText(positionPriceText(m_book.suggestedExit(m_position)));
    refresh();
}

void FakeSellView::submit()
{
    const auto price = PositionSale::exitPrice(m_position, m_price->text());
    // A valid price also clears the message left by an earlier attempt.
    m_error->setText(price ? QString() : u"Enter a valid exit price."_s);
    if (!price)
        return;
    // An empty field is passed on as no value rather than an empty string. Spaces count as notes,
    // as nothing is trimmed.
    const auto notes = m_notes->text().isEmpty() ? std::nullopt : std::optional(m_notes->text());
    // Position, price and notes are captured by value. If the book or the field changes while the
    // question is open, the sale still gets what was there when the trader submitted.
    confirmSale(*this, m_position, [this, shown = m_position, price = *price, notes] {
        const TradeResult result = PositionSale::sell(m_book, shown, price, notes);
        // On failure the sheet stays open with its price and notes, ready for another try.
        m_error->setText(result.error);
        if (!result)
            return;
        // Emitted before dismiss(), so directly connected listeners hear of the sale before the
        // sheet is closed.
        Q_EMIT sold(result);
        dismiss();
    });
}

void FakeSellView::keyPressEvent(QKeyEvent* event)
{
    // On a Mac, Qt calls the Command key Control.
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Auto-repeat is left out, so holding the keys down submits once. Every other key goes on to
    // Sheet, which keeps its own handling.
    if (isReturn && event->modifiers().testFlag(Qt::ControlModifier) && !event->isAutoRepeat())
        submit();
    else
        Sheet::keyPressEvent(event);
}

} // namespace corvantine
