/*
 * Builds each broker failure through a named function, the constructor being private, so that a
 * kind keeps its own wording. Code branches on the kind or on isRefusal(); the message is for
 * people.
 */
#include "broker/TastyError.h"

#include "core/Text.h"

namespace corvantine {

TastyError::TastyError(Kind kind, QString message, int status)
    : Error(std::move(message))
    , m_kind(kind)
    , m_status(status)
{}

TastyError TastyError::unauthorized(const QString& reply)
{
    return {Kind::unauthorized, u"Tastytrade rejected the OAuth credentials: "_s + reply};
}

TastyError TastyError::http(int status, const QString& text)
{
    constexpr qsizetype shownCharacters = 300;
    // Only this function passes a status on, so only its errors can be refusals: 422 makes
    // isRefusal() true, 503 does not. The reply is cut to 300 characters.
    return {Kind::http, qformat("HTTP {}: {}", status, firstCharacters(text, shownCharacters)), status};
}

TastyError TastyError::decoding(const QString& description)
{
    return {Kind::decoding, u"Decoding error: "_s + description};
}

TastyError TastyError::missing(const QString& field)
{
    return {Kind::missing, u"Missing field: "_s + field};
}

TastyError TastyError::noCredentials()
{
    return {Kind::noCredentials,
            u"Missing OAuth credentials. Add a client secret and refresh token in the Connect dialog."_s};
}

TastyError TastyError::credentialsChanged()
{
    return {Kind::credentialsChanged, u"The OAuth credentials changed while the request was under way."_s};
}

TastyError TastyError::outcomeUnknown(const Error& cause)
{
    // The cause's status is dropped, so this never counts as a refusal.
    return {Kind::outcomeUnknown, cause.message()};
}

TastyError TastyError::notSent()
{
    return {Kind::notSent, u"Not sent: what allowed the order no longer held once the access token was renewed."_s};
}

} // namespace corvantine
