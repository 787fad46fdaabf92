#pragma once

#include "core/EnumText.h"
#include "core/Error.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QUuid>

#include <boost/describe.hpp>
#include <boost/mp11/algorithm.hpp>

#include <optional>
#include <utility>

/// The strict JSON codec. A struct with a BOOST_DESCRIBE_STRUCT line is an object keyed by its field names; an empty
/// std::optional is left out, and reads from a missing key or null. Anything else that is missing, of another type or
/// out of range fails the whole document. Unknown keys are ignored.
namespace corvantine::Json {

/// A document that cannot be read as the type asked for, or a value that JSON cannot hold.
/// Its message names keys and types only: a value might be a secret.
class CodingError : public Error
{
public:
    using Error::Error;
};

/// Specialise it to give a type a JSON form of its own.
template <typename T>
struct Codec;

/// Throws CodingError unless the bytes are one JSON object or array.
QJsonValue parse(const QByteArray& bytes);
/// Compact, with sorted keys: for a message that is built by hand.
QByteArray serialize(const QJsonObject& object);

template <typename T>
T read(const QJsonValue& value)
{
    return Codec<T>::read(value);
}

/// Reads one key strictly: for replies whose keys are not our field names.
template <typename T>
T field(const QJsonObject& object, const char* key)
{
    try {
        return read<T>(object.value(QLatin1StringView(key)));
    } catch (const CodingError& error) {
        throw CodingError(QLatin1StringView(key) + u": "_s + error.message());
    }
}

template <typename T>
T decode(const QByteArray& bytes)
{
    return read<T>(parse(bytes));
}

template <typename T>
std::optional<T> tryDecode(const QByteArray& bytes)
{
    try {
        return decode<T>(bytes);
    } catch (const CodingError&) {
        return std::nullopt;
    }
}

/// Compact JSON. Throws CodingError for a number that is not finite, which could not be read back.
template <typename T>
QByteArray encode(const T& value)
{
    QByteArray out;
    Codec<T>::write(out, value);
    return out;
}

#define CORVANTINE_JSON_SCALAR(Type)                                                                                   \
    template <>                                                                                                        \
    struct Codec<Type> {                                                                                               \
        static Type read(const QJsonValue& value);                                                                     \
        static void write(QByteArray& out, const Type& value);                                                         \
    }

CORVANTINE_JSON_SCALAR(bool);
CORVANTINE_JSON_SCALAR(int);
CORVANTINE_JSON_SCALAR(qint64);
CORVANTINE_JSON_SCALAR(double);
CORVANTINE_JSON_SCALAR(QString);
CORVANTINE_JSON_SCALAR(QUuid);
CORVANTINE_JSON_SCALAR(QDateTime);
CORVANTINE_JSON_SCALAR(QJsonObject);
CORVANTINE_JSON_SCALAR(QJsonArray);

#undef CORVANTINE_JSON_SCALAR

template <TextEnum E>
struct Codec<E> {
    static E read(const QJsonValue& value)
    {
        if (const auto known = fromText<E>(Json::read<QString>(value)))
            return *known;
        throw CodingError(u"not one of the known words"_s);
    }
    static void write(QByteArray& out, E value) { Codec<QString>::write(out, toText(value)); }
};

template <typename T>
struct Codec<std::optional<T>> {
    static std::optional<T> read(const QJsonValue& value)
    {
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return Json::read<T>(value);
    }
};

namespace detail {

/// Ends an array or object whose elements were each followed by a comma.
void close(QByteArray& out, char bracket);

template <typename T>
void writeField(QByteArray& out, const char* key, const T& value)
{
    out.append('"').append(key).append("\":");
    Codec<T>::write(out, value);
    out.append(',');
}

template <typename T>
void writeField(QByteArray& out, const char* key, const std::optional<T>& value)
{
    if (value)
        writeField(out, key, *value);
}

} // namespace detail

template <typename T>
struct Codec<QList<T>> {
    static QList<T> read(const QJsonValue& value)
    {
        const auto array = Json::read<QJsonArray>(value);
        QList<T> list;
        list.reserve(array.size());
        for (const QJsonValue element : array)
            list.append(Json::read<T>(element));
        return list;
    }
    static void write(QByteArray& out, const QList<T>& list)
    {
        out.append('[');
        for (const T& element : list) {
            Codec<T>::write(out, element);
            out.append(',');
        }
        detail::close(out, ']');
    }
};

template <typename T>
struct Codec<QMap<QString, T>> {
    static QMap<QString, T> read(const QJsonValue& value)
    {
        const auto object = Json::read<QJsonObject>(value);
        QMap<QString, T> map;
        for (auto entry = object.begin(); entry != object.end(); ++entry)
            map.insert(entry.key(), Json::read<T>(entry.value()));
        return map;
    }
    static void write(QByteArray& out, const QMap<QString, T>& map)
    {
        out.append('{');
        for (auto entry = map.begin(); entry != map.end(); ++entry) {
            Codec<QString>::write(out, entry.key());
            Codec<T>::write(out.append(':'), entry.value());
            out.append(',');
        }
        detail::close(out, '}');
    }
};

template <typename T>
    requires boost::describe::has_describe_members<T>::value
struct Codec<T> {
    using Members = boost::describe::describe_members<T, boost::describe::mod_public>;

    static T read(const QJsonValue& value)
    {
        const auto object = Json::read<QJsonObject>(value);
        T record{};
        boost::mp11::mp_for_each<Members>([&](auto member) {
            auto& target = record.*member.pointer;
            target = field<std::remove_reference_t<decltype(target)>>(object, member.name);
        });
        return record;
    }
    static void write(QByteArray& out, const T& record)
    {
        out.append('{');
        boost::mp11::mp_for_each<Members>(
            [&](auto member) { detail::writeField(out, member.name, record.*member.pointer); });
        detail::close(out, '}');
    }
};

/// Decodes a settings record over `current`. The `optionalKeys` may be missing or null, and then keep their current
/// value. False, with nothing changed, when the bytes do not decode.
template <typename T>
[[nodiscard]] bool decodeOver(T& current, const QByteArray& bytes, std::initializer_list<const char*> optionalKeys)
{
    try {
        auto object = read<QJsonObject>(parse(bytes));
        const QJsonValue kept = parse(encode(current));
        for (const char* name : optionalKeys) {
            const QLatin1StringView key(name);
            if (object.value(key).isUndefined() || object.value(key).isNull())
                object.insert(key, kept[key]);
        }
        current = read<T>(object);
        return true;
    } catch (const CodingError&) {
        return false;
    }
}

} // namespace corvantine::Json
