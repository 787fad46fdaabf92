#pragma once

#include "core/Json.h"
#include "core/Outcome.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <limits>

namespace corvantine {

/// The trader's files, in the support folder of the home that is handed in. Writes are atomic and private, and a file
/// that cannot be read is set aside before anything can overwrite it.
///
/// Every failed write is also kept in writeError(), which the window shows, so a setter that has nobody to tell may
/// ignore what save() returns.
class Storage : public QObject
{
    Q_OBJECT

public:
    explicit Storage(QString homeFolder);

    const QString& homeFolder() const { return m_home; }
    QString supportFolder() const;
    QString logsFolder() const;
    QString path(const QString& name) const;

    /// Nothing when the file is missing, or is there but no T; it then lives on as "<name>.unreadable-<n>". So does a
    /// file longer than `maxBytes`, which is not read at all.
    template <typename T>
    std::optional<T> load(const QString& name, qint64 maxBytes = std::numeric_limits<qint64>::max())
    {
        std::optional<T> value;
        loadWith(
            name, [&value](const QByteArray& bytes) { return (value = Json::tryDecode<T>(bytes)).has_value(); },
            maxBytes);
        return value;
    }

    template <typename T>
    Outcome save(const QString& name, const T& value)
    {
        try {
            return write(name, Json::encode(value));
        } catch (const Json::CodingError& error) {
            return noteWrite(name, Outcome::failure(u"Could not save %1: %2."_s.arg(name, error.message())));
        }
    }

    /// load() for a format of one's own: `accept` says whether it could read the bytes.
    bool loadWith(const QString& name, const std::function<bool(const QByteArray&)>& accept,
                  qint64 maxBytes = std::numeric_limits<qint64>::max());
    /// The bytes as they are; nothing is set aside.
    std::optional<QByteArray> read(const QString& name) const;
    Outcome write(const QString& name, const QByteArray& bytes);

    /// Within the support folder, where a file of that name that could not be read was last set aside.
    std::optional<QString> setAsideAs(const QString& name) const;

    /// Why some file's latest write failed; empty while every file is saved.
    QString writeError() const;

Q_SIGNALS:
    /// writeError() changed.
    void changed();

private:
    bool setAside(const QString& name);
    Outcome noteWrite(const QString& name, Outcome outcome);

    QString m_home;
    /// Unreadable files that could not be moved away either.
    QSet<QString> m_protected;
    QMap<QString, QString> m_writeErrors;
    QHash<QString, QString> m_refuges;
};

} // namespace corvantine
