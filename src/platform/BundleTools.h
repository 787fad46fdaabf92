#pragma once

#include "platform/ChildProcess.h"

namespace corvantine {

/// The system's tools for macOS application bundles: unpack one, check its code signature, and put it in the place of
/// the running one. A tool that cannot be started throws an Error.
class BundleTools : public QObject
{
public:
    struct Paths {
        QString ditto = u"/usr/bin/ditto"_s;
        QString codesign = u"/usr/bin/codesign"_s;
        QString open = u"/usr/bin/open"_s;
        QString shell = u"/bin/sh"_s;
    };

    /// What a bundle says of itself.
    struct Info {
        QString identifier;
        QString version;

        bool operator==(const Info&) const = default;
    };

    BundleTools(Clock& clock, Paths paths);

    /// The bundle that holds a program, or empty when the program is in none.
    static QString bundleOf(const QString& programPath);
    /// Reads an XML property list. Nothing unless it holds both values as strings.
    static std::optional<Info> parseInfo(const QByteArray& propertyList);
    static std::optional<Info> readInfo(const QString& bundle);

    Task<bool> unpack(QString archive, QString folder);
    Task<bool> verifySignature(QString bundle);

    /// Waits for a process to end, swaps the bundles and reopens the application; rolls back if the copy fails.
    QByteArray restartScript() const;
    /// Writes the restart script to `scriptPath` and starts it. It outlives this process.
    void replaceAfterExit(const QString& scriptPath, const QString& installed, const QString& staged,
                          qint64 processId) const;

private:
    Task<bool> succeeds(QString program, QStringList arguments);

    Paths m_paths;
    ChildProcess m_process;
};

} // namespace corvantine
