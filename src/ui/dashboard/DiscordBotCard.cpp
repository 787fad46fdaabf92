/*
 * Assembles the bot's card from free functions that each build one section, then wires it to two
 * sources. The card's own watcher follows the bot and refreshes the credentials, the switches and
 * the last result. The two-way section has a watcher of its own that follows the gateway. Edits
 * and clicks go straight to the bot or the gateway, and the widgets pick up the new values when
 * the watchers run.
 */
#include "ui/dashboard/DiscordBotCard.h"

#include "desk/AlertStatus.h"
#include "discord/DiscordGateway.h"
#include "platform/Words.h"

namespace corvantine {
namespace {

// Gives all the keys the same width so that the texts line up as a second column. The caller picks
// a width to fit its longest key: 18 for step numbers such as "1.", 90 for words such as
// "<TICKER>".
Column keyedLines(int keyWidth, int spacing, const QList<std::pair<QString, QString>>& lines)
{
    const ValueLineOptions look{.labelFont = Font::meta.medium(), .valueFont = Font::meta, .labelWidth = keyWidth};
    Column column{{.spacing = spacing}};
    for (const auto& [key, text] : lines)
        column.add((new ValueLine(key, look))->set(text));
    return column;
}

// The steps mention the token field, the user ID field and the Send Test DM button, which the
// constructor below creates with their own texts. Rename one there and the step that mentions it
// must change too.
QWidget* setupInstructions()
{
    const Column steps = keyedLines(
        18, 4,
        {
            {u"1."_s,
             u"Go to discord.com/developers/applications → New Application. Name it (e.g. \"Corvantine Alerts\")."_s},
            {u"2."_s, u"Bot tab → Reset Token → copy the token. Paste into the Bot Token field below."_s},
            {u"3."_s,
             u"OAuth2 → URL Generator → check the \"bot\" scope (no extra permissions needed) → open the generated URL in your browser → invite the bot to ANY Discord server you're a member of. A personal/empty server is fine."_s},
            {u"4."_s, u"In Discord client: Settings → Advanced → Developer Mode ON."_s},
            {u"5."_s,
             u"Right-click your own avatar anywhere in Discord → Copy User ID. Paste into the User ID field below."_s},
            {u"6."_s,
             u"In the server you invited the bot to: Server Settings → Privacy → \"Allow direct messages from server members\" must be ON."_s},
            {u"7."_s, u"Click Send Test DM. The bot will DM you. After that, every trade alert goes to your DMs."_s},
        });
    const QString why =
        u"Why it needs to share a server: Discord blocks DMs from bots that don't share a server with the recipient. The bot doesn't need any permissions in that server — just being a member is enough."_s;
    return new Card({Theme::secondary.faded(0.1), Theme::hairline, 8, 12},
                    Column{{.spacing = 4},
                           new Label(u"ONE-TIME SETUP (~5 min)"_s, Font::meta.medium(), Theme::secondary),
                           steps,
                           Gap{4},
                           new Paragraph(why, Font::meta, Theme::muted)});
}

// This is fixed text, not derived from the code that answers the messages, so a command that is
// added or renamed there must be edited here by hand.
Column commandList()
{
    return keyedLines(90, 2,
                      {
                          {u"status"_s, u"list all open positions with P/L + reason held"_s},
                          {u"<TICKER>"_s, u"detail on one position, e.g. TSLA"_s},
                          {u"pl"_s, u"paper account summary"_s},
                          {u"recent"_s, u"last 5 closed trades"_s},
                          {u"pause"_s, u"halt Auto Paper Buy"_s},
                          {u"resume"_s, u"un-halt Auto Paper Buy"_s},
                          {u"help"_s, u"list commands"_s},
                      });
}

// The section looks after itself once it is returned: its watcher holds the pointers to its parts
// and a reference to the gateway, which must outlive it.
QWidget* twoWaySection(DiscordGateway& gateway)
{
    const QString title = u"TWO-WAY (DM commands)"_s;
    auto* icon = new IconView(Icon::swap);
    auto* state = new DotLabel(Font::mono(11).medium());
    auto* listens = withName(title, new Switch({}, [&gateway](bool on) { gateway.setEnabled(on); }));
    auto* error = new Paragraph({}, Font::meta, Theme::warning);
    // The error line sits inside this pane, so it disappears with the commands when the gateway is
    // switched off, even if the gateway still has a last error.
    auto* commands = new Pane(
        Column{new Label(u"DM the bot anytime to ask about your positions:"_s, Font::mono(11), Theme::secondary),
               commandList(), error});
    auto* hint = new Paragraph(u"Turn on to let the bot listen for your DMs. Replies arrive in the same DM."_s,
                               Font::meta, Theme::muted);
    auto* section = new Pane(
        Column{new HRule, Row{icon, new Label(title, Font::meta.medium(), Theme::secondary), state, Spacer{}, listens},
               commands, hint});

    // The dot and its word follow the state of the gateway, while the rest follows whether it is
    // enabled. The commands thus appear as soon as listening is switched on, whatever the state
    // says. Either the commands or the hint is shown, not both.
    section->watch({&gateway}, [=, &gateway] {
        const TonedText word = AlertStatus::gateway(gateway.state());
        icon->set(Icon::swap, gateway.enabled() ? Theme::secondary : Theme::muted);
        state->set(word.text, word.tone, word.tone);
        listens->setChecked(gateway.enabled());
        error->setOrHide(gateway.lastError().value_or(QString()));
        commands->setVisible(gateway.enabled());
        hint->setVisible(!gateway.enabled());
    });
    return section;
}

Button* setupButton(QWidget* instructions)
{
    const QString closed = u"How to set up"_s;
    // `isHidden` asks about the widget's own hidden flag. `isVisible` would also be false while a
    // parent is not shown, and so could not tell a folded section from one on a hidden page.
    auto* button = new TintedButton(
        closed, [instructions] { instructions->setVisible(instructions->isHidden()); }, Icon::info);
    // The label is chosen from the state after the toggle, so this slot counts on the button's
    // action having run before it. After the first click the instructions are showing and the
    // label becomes "Hide setup".
    QObject::connect(button, &Button::clicked, button,
                     [=] { button->setLabel(instructions->isHidden() ? closed : u"Hide setup"_s); });
    // They must start hidden to match the first label. An explicit hide also keeps Qt from showing
    // them along with their parent.
    instructions->hide();
    return button;
}

} // namespace

DiscordBotCard::DiscordBotCard(DiscordBot& bot, DiscordGateway& gateway)
    : DiscordChannelCard(Icon::envelope, u"Discord DM (bot)"_s)
{
    auto* token = new TextField(
        u"Bot Token"_s, {.placeholder = u"Bot XXXXXXXX.YYYYYY.ZZZZZZZZ…"_s, .font = Font::meta, .secret = true});
    // The token has its own setter and getter, whereas the user ID is a plain field of the bot's
    // values.
    token->onEdit([&bot](const QString& text) { bot.setBotToken(text); });
    auto* user = new TextField(u"Your User ID"_s, {.placeholder = u"123456789012345678"_s, .font = Font::meta});
    user->onEdit([&bot](const QString& text) { bot.set(&DiscordBot::Values::userId, text); });
    QWidget* instructions = setupInstructions();
    QWidget* twoWay = twoWaySection(gateway);
    const QString userHint = u"Your User ID (Developer Mode → right-click your avatar → Copy ID)"_s;
    const QString note =
        u"Bot Token lives in credentials.json (chmod 600). Token + user ID never leave your %1 except when posting to Discord's API; account sync, if you use it, also carries the token, encrypted."_s;

    // The calls to `testButton`, `switches` and `resultLine` also store the pieces that `display`
    // updates, so all of them must stay in this layout and come before the first `display`.
    setContent(
        Row{{.spacing = 12}, setupButton(instructions), testButton(u"Send Test DM"_s, [&bot] { bot.sendTest(); })},
        Column{instructions,
               Column{{.spacing = 4},
                      new Label(u"Bot Token"_s, Font::meta, Theme::muted),
                      token,
                      Gap{4},
                      new Paragraph(userHint, Font::meta, Theme::muted),
                      user},
               switches(bot), resultLine(), twoWay,
               new Paragraph(note.arg(Words::computer), Font::meta, Theme::muted)});

    watch({&bot}, [=, this, &bot] {
        display(bot);
        token->setValue(bot.botToken());
        user->setValue(bot.values().userId);
        // The two-way section watches just the gateway, so the card has to hide it while the bot
        // lacks its configuration.
        twoWay->setVisible(bot.isConfigured());
    });
}

} // namespace corvantine
