#pragma once

#include "alerts/DiscordApi.h"

namespace corvantine {

/// A way to reach the trader on Discord: what the webhook and the bot have in common.
/// Sending returns at once and never fails towards the caller; how it went is kept in lastResult().
class DiscordChannel : public QObject
{
    Q_OBJECT

public:
    enum class Category { trade, breaker, summary };

    /// Has what it needs to send, whatever its switches say.
    virtual bool isConfigured() const = 0;
    /// Whether send() would send a message of this category.
    bool accepts(Category category) const { return isConfigured() && isSwitchedOn(category); }

    /// `color` is 0xRRGGBB.
    void send(Category category, const QString& title, const QString& body, int color);

    /// How the latest message ended. It never holds a secret.
    const std::optional<QString>& lastResult() const { return m_lastResult; }

Q_SIGNALS:
    void changed();

protected:
    virtual bool isSwitchedOn(Category category) const = 0;
    /// Gives the result text, or throws NetworkError.
    virtual Task<QString> deliver(DiscordEmbed embed) = 0;

    /// Awaits a delivery and keeps its result.
    Task<> record(Task<QString> delivery);
    void setLastResult(const QString& result);

    /// Quotes at most `quoted` characters of a refusal, in which a server may echo `secret`.
    static QString resultText(const HttpResponse& response, qsizetype quoted, const QString& secret);

private:
    std::optional<QString> m_lastResult;
};

} // namespace corvantine
