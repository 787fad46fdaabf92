/*
 * Offers the current starting balance for editing, and closes after a save only if the text is a
 * number above 0 and the account accepts it.
 */
#include "ui/dashboard/BalanceSheet.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "trading/PaperAccount.h"
#include "ui/kit/Kit.h"

namespace corvantine {

BalanceSheet::BalanceSheet(PaperAccount& account)
{
    const QString title = u"Starting Paper Balance"_s;
    auto* amount = new TextField(title, {.placeholder = u"10000"_s, .width = 120, .align = Qt::AlignRight});
    amount->setText(qformat("{:.2f}", account.values().startingBalance));
    auto* error = new Paragraph(u"Enter an amount above 0, such as 2500.50, without commas or spaces."_s, Font::meta,
                                Theme::negative);
    error->hide();

    const auto save = [=, this, &account] {
        const std::optional<double> balance = parseNumber(amount->text());
        // An empty optional compares as less than any number, so text that does not parse fails
        // the first test and `*balance` is not reached. An entry of 0 fails as well, while 2500.50
        // goes on to `set`. If the account refuses it, the sheet stays open with the same error.
        if (balance > 0.0 && account.set(&PaperAccount::Values::startingBalance, *balance))
            dismiss();
        else
            error->show();
    };

    setContent(Column{
        {.spacing = 16},
        new Label(title, Font::mono(15).medium()),
        new Paragraph(u"This is your fake starting account size. Used to compute total return %."_s, Font::mono(11)),
        Row{new Label(u"$"_s), amount},
        error,
        Row{new TintedButton(u"Cancel"_s, [this] { dismiss(); }), Spacer{}, new ThemePrimaryButton(u"Save"_s, save)}});
}

} // namespace corvantine
