/*
 * Runs the system's bundle tools as child processes and reads a bundle's identifier and version
 * from its property list. Unpacking and signature checks share one path, which turns a tool's exit
 * status into a bool. The replacement goes through a generated shell script instead, because it
 * has to act after this process has ended.
 */
#include "platform/BundleTools.h"

#include "core/PrivateFiles.h"
#include "core/Text.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace corvantine {
namespace {

/// Far more than either tool needs; without it a hung tool would keep the updater busy for good.
constexpr Duration bundleToolTimeout = 10min;

/// %1 is ditto and %2 is open.
constexpr QStringView restartScriptText = uR"sh(#!/bin/sh
set -eu
app="$1"
staged="$2"
pid="$3"
count=0
while kill -0 "$pid" 2>/dev/null; do
  count=$((count + 1))
  [ "$count" -lt 300 ] || exit 1
  sleep 0.2
done
backup="${app}.previous"
[ ! -e "$backup" ] || /bin/rm -rf "$backup"
/bin/mv "$app" "$backup"
if %1 "$staged" "$app"; then
  %2 "$app"
else
  /bin/rm -rf "$app"
  /bin/mv "$backup" "$app"
  %2 "$app"
  exit 1
fi)sh";

/// A path as one word of a script.
QString scriptWord(QString path)
{
    // The anchors make the whole path match, so one space or quote anywhere sends it down the
    // quoting branch. There, it's becomes 'it'\''s': close the quotes, add an escaped quote, open
    // them again.
    static const QRegularExpression plain(uR"(\A[A-Za-z0-9_./-]+\z)"_s);
    return plain.match(path).hasMatch() ? path : u'\'' + path.replace(u'\'', uR"('\'')"_s) + u'\'';
}

} // namespace

BundleTools::BundleTools(Clock& clock, Paths paths)
    : m_paths(std::move(paths))
    , m_process(clock)
{}

QString BundleTools::bundleOf(const QString& programPath)
{
    // For /Applications/X.app/Contents/MacOS/x, dropping the last section leaves a path with the
    // expected ending, and dropping the last three gives /Applications/X.app.
    const bool bundled = programPath.section(u'/', 0, -2).endsWith(u".app/Contents/MacOS");
    return bundled ? programPath.section(u'/', 0, -4) : QString();
}

std::optional<BundleTools::Info> BundleTools::parseInfo(const QByteArray& propertyList)
{
    QXmlStreamReader xml(propertyList);
    const auto enter = [&xml](QStringView element) { return xml.readNextStartElement() && xml.name() == element; };
    if (!enter(u"plist") || !enter(u"dict"))
        return std::nullopt;

    QHash<QString, QString> strings;
    while (enter(u"key")) {
        const QString key = xml.readElementText();
        // A value of another type is skipped whole, so keys inside a nested dictionary are never
        // taken for top-level ones.
        if (enter(u"string"))
            strings.insert(key, xml.readElementText());
        else
            xml.skipCurrentElement();
    }
    Info info{strings.value(u"CFBundleIdentifier"_s), strings.value(u"CFBundleShortVersionString"_s)};
    // A missing key reads as an empty string, so absent and empty values are refused alike.
    if (xml.hasError() || info.identifier.isEmpty() || info.version.isEmpty())
        return std::nullopt;
    return info;
}

std::optional<BundleTools::Info> BundleTools::readInfo(const QString& bundle)
{
    // An unreadable file becomes empty input, which the parser reports as an error, so the result
    // is nothing.
    return parseInfo(PrivateFiles::read(bundle + u"/Contents/Info.plist"_s).value_or(QByteArray()));
}

Task<bool> BundleTools::unpack(QString archive, QString folder)
{
    return succeeds(m_paths.ditto, {u"-x"_s, u"-k"_s, std::move(archive), std::move(folder)});
}

Task<bool> BundleTools::verifySignature(QString bundle)
{
    return succeeds(m_paths.codesign, {u"--verify"_s, u"--deep"_s, u"--strict"_s, std::move(bundle)});
}

Task<bool> BundleTools::succeeds(QString program, QStringList arguments)
{
    // False means that the tool ran and exited with a failure; a failed launch or a time-out
    // throws instead.
    co_return (co_await m_process.run({.program = program, .arguments = arguments, .timeout = bundleToolTimeout})).ok();
}

QByteArray BundleTools::restartScript() const
{
    // Both paths go in with one arg() call, so a %2 inside the first is not replaced.
    return restartScriptText.arg(scriptWord(m_paths.ditto), scriptWord(m_paths.open)).toUtf8();
}

void BundleTools::replaceAfterExit(const QString& scriptPath, const QString& installed, const QString& staged,
                                   qint64 processId) const
{
    PrivateFiles::write(scriptPath, restartScript()).orThrow();
    if (!QFile::setPermissions(scriptPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw Error(u"Could not make the restart script executable."_s);

    QProcess script;
    script.setProgram(m_paths.shell);
    // The script polls this process about every 0.2 seconds and gives up after some 300 tries,
    // roughly a minute, with both bundles untouched. The paths are separate arguments, so they
    // need no quoting.
    script.setArguments({scriptPath, installed, staged, qformat("{}", processId)});
    script.setStandardInputFile(QProcess::nullDevice());
    script.setStandardOutputFile(QProcess::nullDevice());
    script.setStandardErrorFile(QProcess::nullDevice());
    if (!script.startDetached())
        throw ProcessError(ProcessError::Kind::launch, qformat("Could not start {}.", m_paths.shell));
}

} // namespace corvantine
