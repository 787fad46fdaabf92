/*
 * Cuts and counts text by grapheme clusters, where one character may span several QChars, and
 * converts UTF-8 and UUIDs strictly, returning nullopt for malformed input.
 */
#include "core/Text.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>

namespace corvantine {

qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString firstCharacters(const QString& text, qsizetype count)
{
    // A character takes at least one QChar, so a text this short cannot hold more than `count`
    // characters.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype taken = 0; taken < count; ++taken) {
        if (finder.toNextBoundary() < 0)
            return text;
    }
    return text.left(finder.position());
}

QString lastCharacters(const QString& text, qsizetype count)
{
    // Drops the prefix that is not wanted: for "hello" and 2 that is "hel", leaving "lo". If
    // `count` exceeds the length, the prefix count is negative, the prefix is empty and the whole
    // text is returned.
    return text.mid(firstCharacters(text, characterCount(text) - count).size());
}

QString trimmedBlanks(QStringView text)
{
    const auto isBlank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text.toString();
}

std::optional<QString> decodeUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(QStringView text)
{
    constexpr QStringView nil = u"00000000-0000-0000-0000-000000000000";
    const QUuid id = QUuid::fromString(text);
    // fromString() gives the null id for bad text, so a null id counts only if the text spells it
    // out. The length check refuses the form with braces.
    if (text.size() != nil.size() || (id.isNull() && text != nil))
        return std::nullopt;
    return id;
}

} // namespace corvantine
