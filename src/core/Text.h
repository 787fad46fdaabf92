#pragma once

#include "core/Literals.h"

#include <QUuid>

#include <fmt/format.h>

#include <optional>

template <>
struct fmt::formatter<QString> : fmt::formatter<std::string_view> {
    auto format(const QString& text, format_context& context) const
    {
        return formatter<std::string_view>::format(text.toStdString(), context);
    }
};

namespace corvantine {

/// {fmt} into a QString. The one way to print a number: it rounds as printf does and ignores the locale.
template <typename... Args>
QString qformat(fmt::format_string<Args...> pattern, Args&&... args)
{
    return QString::fromStdString(fmt::vformat(pattern, fmt::make_format_args(args...)));
}

/// The number of characters as a reader counts them (grapheme clusters).
qsizetype characterCount(const QString& text);
/// At most `count` characters from the start, never cutting through one.
QString firstCharacters(const QString& text, qsizetype count);
QString lastCharacters(const QString& text, qsizetype count);

/// Trims spaces and tabs but, unlike QString::trimmed(), keeps line breaks.
QString trimmedBlanks(QStringView text);

/// Nothing when the bytes are not valid UTF-8.
std::optional<QString> decodeUtf8(const QByteArray& bytes);

/// Upper case with hyphens, and no braces.
QString uuidText(const QUuid& id);
std::optional<QUuid> parseUuid(QStringView text);

} // namespace corvantine
