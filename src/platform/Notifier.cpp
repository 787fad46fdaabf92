/*
 * Supplies the defaults that notifiers share: a permission request that does nothing, and a way to
 * open the system's notification settings. The latter tries a list of known programs in order
 * until one starts.
 */
#include "platform/Notifier.h"

#include "platform/Words.h"

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace corvantine {
namespace {

struct SettingsProgram {
    /// As XDG_CURRENT_DESKTOP names it.
    QString desktop;
    // A bare name to look up in PATH, or an absolute path.
    QString program;
    QStringList arguments;
};

/// Several desktops can be installed side by side, so the running one's program comes first.
QList<SettingsProgram> notificationSettingsPrograms()
{
    if (Words::onMac)
        return {{{}, u"/usr/bin/open"_s, {u"x-apple.systempreferences:com.apple.preference.notifications"_s}}};

    QList<SettingsProgram> programs{
        {u"GNOME"_s, u"gnome-control-center"_s, {u"notifications"_s}},
        {u"KDE"_s, u"systemsettings"_s, {u"kcm_notifications"_s}},
        {u"XFCE"_s, u"xfce4-notifyd-config"_s, {}},
        {u"Cinnamon"_s, u"cinnamon-settings"_s, {u"notifications"_s}},
        {u"MATE"_s, u"mate-notification-properties"_s, {}},
        {u"LXQt"_s, u"lxqt-config-notificationd"_s, {}},
    };
    const QString running = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    // The variable may list several names or decorate one, as in "ubuntu:GNOME" or "X-Cinnamon",
    // hence the search for a part. Being stable, the partition keeps the order of the rest; with
    // the variable unset nothing moves.
    std::stable_partition(programs.begin(), programs.end(), [&running](const SettingsProgram& candidate) {
        return running.contains(candidate.desktop, Qt::CaseInsensitive);
    });
    return programs;
}

} // namespace

Task<> Notifier::requestAuthorization()
{
    co_return;
}

Outcome Notifier::openSettings()
{
    for (const SettingsProgram& candidate : notificationSettingsPrograms()) {
        const QString path = QStandardPaths::findExecutable(candidate.program);
        // A program that is installed but does not start is passed over for the next.
        if (!path.isEmpty() && QProcess::startDetached(path, candidate.arguments))
            return Outcome::success();
    }
    return Outcome::failure(u"No program for the notification settings was found on this %1."_s.arg(Words::computer));
}

} // namespace corvantine
