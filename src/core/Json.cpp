#include "core/Json.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Text.h"

#include <QJsonDocument>

#include <fmt/compile.h>

#include <cmath>

namespace corvantine::Json {
namespace {

void expect(bool matches, const QJsonValue& value, const char* kind)
{
    if (!matches)
        throw CodingError(value.isUndefined() ? u"missing"_s : qformat("expected {}", kind));
}

template <typename Number>
void appendNumber(QByteArray& out, Number value)
{
    std::array<char, 32> digits{};
    out.append(digits.data(), fmt::format_to(digits.data(), FMT_COMPILE("{}"), value) - digits.data());
}

} // namespace

QJsonValue parse(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (document.isNull())
        throw CodingError(qformat("not valid JSON ({})", error.errorString()));
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QByteArray serialize(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void detail::close(QByteArray& out, char bracket)
{
    if (out.back() == ',')
        out.back() = bracket;
    else
        out.append(bracket);
}

bool Codec<bool>::read(const QJsonValue& value)
{
    expect(value.isBool(), value, "true or false");
    return value.toBool();
}

void Codec<bool>::write(QByteArray& out, const bool& value)
{
    out.append(value ? "true" : "false");
}

int Codec<int>::read(const QJsonValue& value)
{
    const qint64 number = Codec<qint64>::read(value);
    expect(std::in_range<int>(number), value, "a smaller integer");
    return static_cast<int>(number);
}

void Codec<int>::write(QByteArray& out, const int& value)
{
    appendNumber(out, value);
}

qint64 Codec<qint64>::read(const QJsonValue& value)
{
    // toInteger() answers with its argument for whatever is not a whole number in range.
    const qint64 number = value.toInteger(0);
    expect(number != 0 || value.toInteger(1) == 0, value, "an integer");
    return number;
}

void Codec<qint64>::write(QByteArray& out, const qint64& value)
{
    appendNumber(out, value);
}

double Codec<double>::read(const QJsonValue& value)
{
    expect(value.isDouble() && std::isfinite(value.toDouble()), value, "a number");
    return value.toDouble();
}

void Codec<double>::write(QByteArray& out, const double& value)
{
    if (!std::isfinite(value))
        throw CodingError(u"a number is not finite"_s);
    appendNumber(out, value);
}

QString Codec<QString>::read(const QJsonValue& value)
{
    expect(value.isString(), value, "a text");
    return value.toString();
}

void Codec<QString>::write(QByteArray& out, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    const auto needsEscape = [](char c) { return c == '"' || c == '\\' || static_cast<uchar>(c) < 0x20; };
    out.append('"');
    for (const char* from = utf8.begin(); from != utf8.end();) {
        const char* special = std::find_if(from, utf8.end(), needsEscape);
        out.append(from, special - from);
        if (special == utf8.end())
            break;
        if (*special == '"' || *special == '\\')
            out.append('\\').append(*special);
        else
            out.append(fmt::format("\\u{:04x}", static_cast<int>(*special)).c_str());
        from = special + 1;
    }
    out.append('"');
}

QUuid Codec<QUuid>::read(const QJsonValue& value)
{
    const auto id = parseUuid(value.toString());
    expect(id.has_value(), value, "a UUID");
    return *id;
}

void Codec<QUuid>::write(QByteArray& out, const QUuid& value)
{
    out.append('"').append(value.toByteArray(QUuid::WithoutBraces).toUpper()).append('"');
}

QDateTime Codec<QDateTime>::read(const QJsonValue& value)
{
    const auto instant = Dates::parseIso(value.toString());
    expect(instant.has_value(), value, "an ISO-8601 date");
    return *instant;
}

void Codec<QDateTime>::write(QByteArray& out, const QDateTime& value)
{
    Codec<QString>::write(out, Dates::isoText(value));
}

QJsonObject Codec<QJsonObject>::read(const QJsonValue& value)
{
    expect(value.isObject(), value, "an object");
    return value.toObject();
}

void Codec<QJsonObject>::write(QByteArray& out, const QJsonObject& value)
{
    out.append(serialize(value));
}

QJsonArray Codec<QJsonArray>::read(const QJsonValue& value)
{
    expect(value.isArray(), value, "an array");
    return value.toArray();
}

void Codec<QJsonArray>::write(QByteArray& out, const QJsonArray& value)
{
    out.append(QJsonDocument(value).toJson(QJsonDocument::Compact));
}

} // namespace corvantine::Json
