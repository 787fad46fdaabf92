#include "core/Keychain.h"

#include <QFileInfo>
#include <QJsonDocument>

namespace corvantine {

std::optional<QString> Keychain::get(const QString& key) const
{
    const auto entries = load();
    if (!entries || !entries->contains(key))
        return std::nullopt;
    return entries->value(key);
}

Outcome Keychain::set(const QString& key, const std::optional<QString>& value)
{
    return update({{key, value.value_or(QString())}});
}

Outcome Keychain::update(const Entries& changes)
{
    Entries entries = load().value_or(Entries());
    for (const auto& [key, value] : changes.asKeyValueRange()) {
        if (value.isEmpty())
            entries.remove(key);
        else
            entries.insert(key, value);
    }
    // Removing from nothing must not make an empty file, which would be synced as an empty vault.
    if (entries.isEmpty() && !QFileInfo::exists(m_storage.path(fileName)))
        return Outcome::success();
    return save(entries);
}

std::optional<QByteArray> Keychain::syncableJSON() const
{
    auto entries = load();
    if (!entries)
        return std::nullopt;
    entries->remove(accessTokenKey);
    return Json::encode(*entries);
}

Outcome Keychain::replaceSynced(Entries vault)
{
    if (const auto ownToken = get(accessTokenKey))
        vault.insert(accessTokenKey, *ownToken);
    else
        vault.remove(accessTokenKey);
    return save(vault);
}

std::optional<Keychain::Entries> Keychain::load() const
{
    return m_storage.load<Entries>(fileName);
}

Outcome Keychain::save(const Entries& entries)
{
    return m_storage.write(fileName, QJsonDocument::fromJson(Json::encode(entries)).toJson(QJsonDocument::Indented));
}

} // namespace corvantine
