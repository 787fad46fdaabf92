/*
 * Collects the OAuth client secret and refresh token and connects the broker session with them.
 * The constructor fills the fields from the keychain. signIn() hands them to the TastytradeStore,
 * waits, and then either closes the sheet or shows the reason it stays open. display() works out
 * what is enabled and visible from m_working and the two credential fields: a watch calls it when
 * their text changes, and signIn() must call it after each change of m_working.
 */
#include "ui/settings/LoginView.h"

#include "broker/TastytradeStore.h"
#include "core/Keychain.h"
#include "core/Text.h"
#include "platform/Words.h"

#include <QDesktopServices>

namespace corvantine {

namespace {

LayoutItem instructionRow(int number, const QString& text, QWidget* link = nullptr)
{
    auto* words = new Paragraph(text, Font::meta, Theme::text);
    // With a link the words keep their own width, so the link follows right after them. Without
    // one they grow to fill the row. The fixed width of the number lines up the text of all steps.
    return Row{{.spacing = 4, .align = Align::top},
               new Label(qformat("{}.", number), Font::meta.medium(), Theme::positive, {.width = 18}),
               link ? LayoutItem(words) : grow(words),
               link};
}

QWidget* setupGuide()
{
    // One URL feeds the host named in step 1, the tooltip and the button, so they cannot disagree.
    // The button's action holds a copy, since it runs long after this function has returned.
    const QUrl portal(u"https://developer.tastytrade.com"_s);
    auto* link =
        new Button(u"↗"_s, {.font = Font::meta, .color = Theme::accent, .radius = 4, .padding = 4, .height = 0},
                   [portal] { QDesktopServices::openUrl(portal); });
    link->setCursor(Qt::PointingHandCursor);
    return new Card(
        {Theme::wash, Theme::hairline, 8, 12},
        Column{
            new Label(u"How to get these (one-time setup):"_s, Font::meta.medium()),
            instructionRow(1, qformat("Open {} and sign in.", portal.host()),
                           withName(u"Open the developer portal"_s, withTip(portal.toString(), link))),
            instructionRow(2,
                           u"OAuth Applications → New Application. Check every scope you'll use (at minimum: read)."_s),
            instructionRow(3, u"Add http://localhost:8000 as the redirect URL, save, and copy the Client Secret."_s),
            instructionRow(4, u"On the application page, Manage → Create Grant. Copy the Refresh Token."_s),
            instructionRow(5,
                           qformat("Paste both below. They are kept on this {} in a file that only your user can read. "
                                   "With account sync they also reach your other devices, encrypted.",
                                   Words::computer)),
            new Paragraph(
                u"In Live mode this app places real orders, which takes the trade scope. "
                "The access token refreshes every ~15 min using your refresh token; the refresh token itself never expires."_s,
                Font::meta)});
}

LayoutItem labelled(TextField* field)
{
    // The caption is the field's accessible name, so a screen reader and the screen say the same.
    // The field must have its name before it comes here.
    return Column{{.spacing = 4}, new Label(field->accessibleName(), Font::meta, Theme::secondary), field};
}

} // namespace

LoginView::LoginView(const Stores& stores)
    : Sheet(540)
    , m_tasty(stores.tasty)
    , m_clientSecret(
          new TextField(u"OAuth Client Secret"_s, {.placeholder = u"starts with letters/digits…"_s, .secret = true}))
    , m_refreshToken(new TextField(u"Personal Refresh Token"_s,
                                   {.placeholder = u"paste the grant's refresh token…"_s, .secret = true}))
    , m_label(new TextField(u"Label (optional)"_s, {.placeholder = u"you@example.com"_s}))
    , m_cancel(withHeight(28, new TintedButton(u"Cancel"_s, [this] { dismiss(); })))
    , m_progress(new Pane(Row{{.spacing = 6}, new Spinner, new Label(u"Connecting…"_s, Font::meta, Theme::secondary)}))
    , m_connect((new ThemePrimaryButton(u"Connect"_s, [this] { spawn(signIn()); }))->dimming())
{
    setAccessibleName(u"Connect Tastytrade"_s);
    setContent(
        Column{{.spacing = 16},
               Row{new IconView(Icon::lockShield, 18, Theme::positive), new Label(accessibleName(), Font::title)},
               setupGuide(),
               Column{{.spacing = 10}, labelled(m_clientSecret), labelled(m_refreshToken), labelled(m_label)},
               m_error,
               Row{Spacer{}, m_cancel, m_progress, m_connect}});
    setDefaultButton(m_connect);
    m_error->hide();

    // A key the keychain does not have leaves its field empty. On a later visit the stored values
    // are already filled in.
    m_clientSecret->setText(stores.keychain.get(Keychain::clientSecretKey).value_or(QString()));
    m_refreshToken->setText(stores.keychain.get(Keychain::refreshTokenKey).value_or(QString()));
    m_label->setText(stores.keychain.get(Keychain::labelKey).value_or(QString()));
    // The label is not watched, because it is optional and Connect does not depend on it.
    watch({{m_clientSecret, &QLineEdit::textChanged}, {m_refreshToken, &QLineEdit::textChanged}},
          [this] { display(); });
}

Task<> LoginView::signIn()
{
    // Set before display(), which reads it to lock the controls. The old error is cleared too, so
    // it does not stand beside the progress of a new attempt.
    m_working = true;
    showError({});
    display();
    // The label is optional: an empty field makes no call, and the store's label is not touched
    // from here.
    if (!m_label->text().isEmpty())
        m_tasty.setLabel(m_label->text());
    // Blanks picked up when pasting are cut off the ends of both values.
    co_await m_tasty.connect(m_clientSecret->text().trimmed(), m_refreshToken->text().trimmed(), true);

    // The controls are unlocked before the outcome is looked at, since in two of the three cases
    // below the sheet stays open for another try.
    m_working = false;
    display();
    // The outcome is read from the store's state and not from the awaited call. An error brings
    // its own message, and any other state short of signed in gets a general one, so the sheet
    // never stays open without a reason.
    if (m_tasty.isSignedIn())
        dismiss();
    else if (m_tasty.auth().kind == TastytradeStore::AuthState::Kind::error)
        showError(m_tasty.auth().message);
    else
        showError(u"Connection did not complete."_s);
}

void LoginView::showError(const QString& message)
{
    m_error->set(Icon::warningFill, message, Theme::negative);
    // An empty message hides the line, which is how signIn() clears it.
    m_error->setVisible(!message.isEmpty());
}

void LoginView::display()
{
    // The element type is spelled out because the list mixes TextField and Button pointers, from
    // which no common type can be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{m_clientSecret, m_refreshToken, m_label, m_cancel})
        control->setEnabled(!m_working);
    // Both credentials are needed: a secret without a token leaves Connect off, and so does an
    // attempt under way.
    m_connect->setEnabled(!m_working && !m_clientSecret->text().isEmpty() && !m_refreshToken->text().isEmpty());
    m_progress->setVisible(m_working);
    // Escape is off during an attempt, because signIn() still uses the sheet's members once the
    // wait is over.
    setEscapable(!m_working);
}

} // namespace corvantine
