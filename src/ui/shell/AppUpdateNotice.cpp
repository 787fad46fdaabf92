/*
 * Shows a card with the version, the notes and any error of a newer release, and lets the user
 * install it or put it off. Both buttons act on the updater alone. The callback at the end then
 * reads the updater again and decides on texts, enabled state and visibility, so no click handler
 * hides the card itself.
 */
#include "ui/shell/AppUpdateNotice.h"

#include "core/Text.h"
#include "ui/kit/Kit.h"
#include "updates/AppUpdater.h"

#include <QGraphicsDropShadowEffect>

namespace corvantine {

namespace {

QString installTitle(AppUpdater::Phase phase)
{
    if (phase == AppUpdater::Phase::downloading)
        return u"Downloading…"_s;
    return phase == AppUpdater::Phase::installing ? u"Restarting…"_s : u"Update and restart"_s;
}

} // namespace

AppUpdateNotice::AppUpdateNotice(AppUpdater& updater, Pane& over)
    : Card({.padding = 20})
{
    auto* title = new Paragraph({}, Font::body.bold(), Theme::text);
    auto* notes = new Paragraph({}, Font::caption, Theme::text);
    auto* error = new Paragraph({}, Font::meta, Theme::warning);
    auto* install = (new ThemePrimaryButton({}, [&updater] { spawn(updater.install()); }))->dimming();
    auto* later = withHeight(28, new TintedButton(u"Later"_s, [&updater] { updater.dismissNotice(); }));
    // However long the notes are, the buttons stay within reach.
    setContent(Column{{.spacing = 12},
                      title,
                      withName(u"Release notes"_s, new ScrollPane(notes))->fitUpTo(280),
                      error,
                      Row{install, later}});
    withWidth(400, this);
    // Reparenting hides a widget in Qt, so the card stays unseen until the callback below calls
    // setVisible.
    setParent(&over);
    setAttribute(Qt::WA_NoMousePropagation);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(Theme::black(0.33));
    shadow->setBlurRadius(40);
    // A zero offset replaces Qt's default shift to the lower right and spreads the shadow evenly
    // around the card.
    shadow->setOffset(0);
    setGraphicsEffect(shadow);

    over.watch({&updater}, [=, this, &updater] {
        // Without a release an empty one stands in, so the lines below need no check of their own.
        const AppRelease release = updater.release().value_or(AppRelease());
        title->setText(qformat("Corvantine {} is available", release.version));
        notes->setText(release.notes);
        error->setOrHide(updater.error().value_or(QString()));
        install->setLabel(installTitle(updater.phase()));
        install->setEnabled(!updater.busy());
        later->setEnabled(!updater.busy());
        setVisible(updater.showNotice() && updater.hasUpdate());
    });
}

} // namespace corvantine
