/*
 * Turns the command line into a SandboxOptions, or throws an Error that says which argument was
 * refused. The parser splits the arguments first, then a reader converts the text of each option
 * that takes a value and, for all but --screenshots, checks it too. An option that was not given
 * keeps its field's default. duringMarketHours stands apart from parsing and moves an instant into
 * trading hours.
 */
#include "demo/SandboxOptions.h"

#include "core/Dates.h"
#include "core/HttpClient.h"
#include "core/Numbers.h"
#include "core/Storage.h"
#include "core/Text.h"
#include "market/MarketStatus.h"

#include <QCommandLineParser>
#include <QDir>

#include <pwd.h>
#include <unistd.h>

namespace corvantine {
namespace {

constexpr qint64 longestHistory = 1'000'000;
constexpr Duration screenshotDelay = 5s;

/// With every link resolved, as far as the path exists.
QString resolvedPath(const QString& path)
{
    const QFileInfo file(path);
    if (file.exists())
        return file.canonicalFilePath();
    // The missing last part is put back on its resolved parent, so a home that is yet to be made
    // can still be compared. If /tmp links to /private/tmp, /tmp/new/home becomes
    // /private/tmp/new/home. The recursion ends at the first parent that exists.
    return QDir::cleanPath(resolvedPath(file.path()) + u'/' + file.fileName());
}

bool holdsRealBook(const QString& folder)
{
    // Support folders are compared rather than homes, so a different home whose support folder
    // links to the real one is caught as well.
    const auto support = [](const QString& home) { return resolvedPath(Storage(home).supportFolder()); };
    // HOME can be set to anything, so the account's own entry is asked too. It is null when the
    // user has none.
    const passwd* account = ::getpwuid(::getuid());
    return support(folder) == support(QDir::homePath())
           || (account && support(folder) == support(QFile::decodeName(account->pw_dir)));
}

QString homeOption(const QString& value)
{
    const QString folder = resolvedPath(QDir::current().absoluteFilePath(value));
    // An empty value would resolve to the current folder, so it is refused on its own.
    if (value.isEmpty() || holdsRealBook(folder))
        throw Error(u"--home must not be your real home: simulated prices must never touch a real book."_s);
    return folder;
}

QUrl brokerOption(const QString& value)
{
    const QUrl url(value, QUrl::StrictMode);
    if (!isSecureUrl(url) || !isLoopback(url))
        throw Error(u"--broker must be a loopback address, such as http://127.0.0.1:8080."_s);
    return url.adjusted(QUrl::StripTrailingSlash);
}

QDateTime nowOption(const QString& value)
{
    const QDateTime instant = QDateTime::fromString(value, Qt::ISODateWithMs);
    // The year is tested as written, before the change to UTC. A time without an offset is read as
    // local time.
    if (!instant.isValid() || instant.date().year() < 2001 || instant.date().year() > 2098)
        throw Error(u"--now must be an ISO-8601 time in this century, such as 2026-03-02T15:00:00Z."_s);
    return instant.toUTC();
}

qsizetype historyOption(const QString& value)
{
    // Text that is not a number becomes -1 and so fails the same range test.
    const qint64 count = parseInteger(value).value_or(-1);
    if (count < 0 || count > longestHistory)
        throw Error(qformat("--history must be a whole number from 0 to {}.", longestHistory));
    return count;
}

Duration secondsOption(const QString& value)
{
    const double seconds = parseNumber(value).value_or(-1);
    if (seconds < 0)
        throw Error(u"--seconds must be a number that is not negative."_s);
    // Duration counts milliseconds: 1.5 becomes 1500.
    return Duration(saturatingInteger(seconds * 1000));
}

} // namespace

SandboxOptions SandboxOptions::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringList{u"h"_s, u"help"_s}));
    for (const QString& name : {u"home"_s, u"broker"_s, u"now"_s, u"history"_s, u"seconds"_s, u"screenshots"_s})
        parser.addOption({name, {}, u"value"_s});
    if (!parser.parse(arguments))
        throw Error(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        throw Error(qformat("Unexpected argument '{}'.", parser.positionalArguments().first()));

    SandboxOptions options{.wantsHelp = parser.isSet(u"help"_s)};
    // Leaves the field alone when the option is absent, which is how history stays at 120 and the
    // optionals stay empty.
    const auto read = [&parser](const QString& name, auto& field, auto reader) {
        if (parser.isSet(name))
            field = reader(parser.value(name));
    };
    read(u"home"_s, options.home, homeOption);
    read(u"broker"_s, options.broker, brokerOption);
    read(u"now"_s, options.now, nowOption);
    read(u"history"_s, options.history, historyOption);
    read(u"seconds"_s, options.lifetime, secondsOption);
    read(u"screenshots"_s, options.screenshots, std::identity());
    // An explicit --seconds 0 is kept, since the optional then holds a value.
    if (options.screenshots && !options.lifetime)
        options.lifetime = screenshotDelay;
    return options;
}

QString SandboxOptions::helpText()
{
    return uR"(Usage: corvantine-sandbox [options]
The whole desk over a simulated market. Nothing leaves this machine.

  --home DIR         the home folder (default: a temporary one); one that was used before is not seeded,
                     its clock goes on after the newest of its records, and the simulated broker still holds
                     what was bought there
  --broker URL       use this broker, on loopback only, in place of the simulated one
  --now ISO          start the clock at this instant
  --history N        seed N closed trades
  --seconds N        quit after N seconds (0: after the first frame)
  --screenshots DIR  before quitting (after 5 seconds by default), save every page and tab with its texts
)"_s;
}

QDateTime duringMarketHours(const QDateTime& now)
{
    const MarketStatus::Snapshot market = MarketStatus::current(now);
    // Exactly an hour left is not enough: at 15:00, with the close at 16:00, the result is 10:30
    // of that same day.
    if (market.session == MarketStatus::Session::regular && now.secsTo(market.nextTransition) > 3600)
        return now;
    // The date is New York's, which can differ from the UTC one. Saturday and Sunday step back to
    // Friday, while a Tuesday at 08:00 gives 10:30 that Tuesday, which is later than `now`.
    QDate day = Dates::wallTime(now, Dates::newYork()).date;
    while (day.dayOfWeek() > Qt::Friday)
        day = day.addDays(-1);
    return Dates::instantAt(day, QTime(10, 30), Dates::newYork());
}

} // namespace corvantine
