#pragma once

#include "core/HttpClient.h"

#include <QJsonObject>

#include <memory>

class QTcpSocket;

namespace corvantine {

/// Base of the stand-in HTTP servers: a real server on loopback that keeps what it was asked and can be scripted to
/// misbehave. Stand-ins build their JSON by hand, so that a wrong key in the client cannot agree with itself.
class StandInServer : public QObject
{
public:
    struct Request {
        QByteArray method;
        /// Path and query, still percent-encoded.
        QString target;
        /// Names are in lower case.
        HttpHeaders headers;
        QByteArray body;

        QString path() const { return target.section(u'?', 0, 0); }
        /// The decoded segments of the path.
        QStringList segments() const;
        /// The decoded value of a query item.
        std::optional<QString> query(const QString& name) const;
        /// Empty unless the body is a JSON object.
        QJsonObject json() const;
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        HttpHeaders headers;

        static Reply json(const QJsonObject& object, int status = 200);
    };

    /// How the next matching requests are to go wrong. Of several faults, the first that matches counts.
    struct Fault {
        /// Empty matches every method.
        QByteArray method;
        /// Matches any target that contains it.
        QString target;
        /// Matching requests to let through first.
        int skip = 0;
        int times = 1;
        /// Sent in place of the true answer.
        std::optional<Reply> reply;
        /// Closes the connection in place of an answer. Qt repeats a dropped request without a body up to three times.
        bool drop = false;
        /// With `reply` or `drop`: the server acts on the request all the same.
        bool takesEffect = false;
        /// How long, on the clock, the answer is held back.
        Duration delay = 0ms;
    };

    static constexpr int always = std::numeric_limits<int>::max();

    explicit StandInServer(Clock& clock);
    ~StandInServer() override;

    QUrl url() const;

    void script(Fault fault) { m_faults.append(std::move(fault)); }
    void clearScript() { m_faults.clear(); }

    /// The requests so far whose method and target match as a Fault's do.
    QList<Request> requests(const QByteArray& method = {}, const QString& target = {}) const;
    void clearRequests() { m_requests.clear(); }
    /// A server that runs for long should keep none.
    void setKeepsRequests(bool keeps) { m_keepsRequests = keeps; }

protected:
    virtual Reply handle(const Request& request) = 0;
    Clock& clock() const { return m_clock; }

private:
    class Listener;

    void serve(const Request& request, QTcpSocket* socket);
    Fault takeFault(const Request& request);

    Clock& m_clock;
    std::unique_ptr<Listener> m_listener;
    quint16 m_port = 0;
    QList<Fault> m_faults;
    QList<Request> m_requests;
    bool m_keepsRequests = true;
};

} // namespace corvantine
