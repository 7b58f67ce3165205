#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A tiny HTTP server on 127.0.0.1 for programs that need pages from a real address. The
// requested paths are written down. No cache may keep a page, so a reload always fetches.
// It can also fail the ways a site does, come back on the same port, send a page elsewhere,
// and serve over TLS with a certificate nobody signed.
class PageServer final : public QObject
{
public:
    enum class Fault {
        None,
        Refuse,       // nothing listens on the port
        Unavailable,  // "503 Service Unavailable" with a page of its own
        Hang,         // takes the request and never answers
        CutShort,     // sends half the page and drops the connection
    };

    // Makes the page for a requested path; not asked for the browser's favicon.
    using PageMaker = std::function<QByteArray(const QString &path)>;

    // Every request gets the same page back.
    explicit PageServer(QByteArray html, QObject *parent = nullptr)
        : PageServer([html = std::move(html)](const QString &) { return html; }, parent)
    {
    }

    explicit PageServer(PageMaker page, QObject *parent = nullptr)
        : QObject(parent)
        , m_page(std::move(page))
    {
        take(std::make_unique<QTcpServer>());
    }

    // After the first time, on the same port: a site that comes back at its address.
    bool listen()
    {
        if (!m_server->listen(QHostAddress::LocalHost, m_port))
            return false;
        m_port = m_server->serverPort();
        return true;
    }

    // Serves https, with a certificate for 127.0.0.1 that signs itself: the engine doubts it.
    // Before listen().
    void useTls()
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(QByteArray(
        "-----BEGIN CERTIFICATE-----\n"
        "MIIBkDCCATagAwIBAgIUQFOOIck3d/QtFmou92Jl9Ba2eTswCgYIKoZIzj0EAwIw\n"
        "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIwODE4NTA0MFoYDzIxMjYxMTE0\n"
        "MTg1MDQwWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
        "PQMBBwNCAAThPRzm56gH05BjVyxCf9SJxFBkd6UlX+B81+fQRhysopkN8i87LKm1\n"
        "pFrwuqSSdearj+ZNS0vz7S9kyTpcDCpao2QwYjAdBgNVHQ4EFgQUr1Aro5MoYwHQ\n"
        "1kdCT8SB1BhaAZswHwYDVR0jBBgwFoAUr1Aro5MoYwHQ1kdCT8SB1BhaAZswDwYD\n"
        "VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC\n"
        "IQCzxQotnyKLriktD43Y+KyDHdMDHQLzRNP+FlI8wX4OiwIgQJKg0jCrSetvAFu7\n"
        "/iDvoN+jtBHu/W4hgBTUj7h3dDE=\n"
        "-----END CERTIFICATE-----\n")));
        tls.setPrivateKey(QSslKey(QByteArray(
        "-----BEGIN PRIVATE KEY-----\n"
        "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgMPvm/pvEVFAbWOxI\n"
        "XyVhF5L2zahsY5EIPJqr5QeEEc6hRANCAAThPRzm56gH05BjVyxCf9SJxFBkd6Ul\n"
        "X+B81+fQRhysopkN8i87LKm1pFrwuqSSdearj+ZNS0vz7S9kyTpcDCpa\n"
        "-----END PRIVATE KEY-----\n"),
                                  QSsl::Ec));
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(tls);
        take(std::move(server));
        m_scheme = QStringLiteral("https");
    }

    void setFault(Fault fault)
    {
        m_fault = fault;
        if (fault == Fault::Refuse)
            m_server->close();
        else if (!m_server->isListening())
            listen();
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(m_scheme).arg(m_server->serverPort()).arg(path);
    }

    QStringList requests;
    // "user:password" a page needs (HTTP basic authentication); empty for none.
    QByteArray login;
    // The Cookie header of each request, empty where there was none.
    QByteArrayList cookies;
    // Without a length the page ends when the connection does, as some sites send files.
    bool announceLength = true;
    // Requests for these paths are answered only at releaseHeld(): a site as slow as the test
    // needs. The page is made then even if the browser has gone away.
    QStringList holding;
    // Paths answered "302 Found" with the address each is sent to.
    QHash<QString, QString> redirects;
    void releaseHeld()
    {
        for (const auto &answer : std::exchange(m_held, {}))
            answer();
    }

private:
    void take(std::unique_ptr<QTcpServer> server)
    {
        m_server = std::move(server);
        // Emitted by a TLS server only once the handshake is done.
        connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    void answer(QTcpSocket *socket)
    {
        m_pending[socket] += socket->readAll();
        const QByteArray request = m_pending.value(socket);
        if (!request.contains("\r\n\r\n"))
            return;
        m_pending.remove(socket);
        const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
        const QString path = words.size() > 1 ? QString::fromLatin1(words.at(1)) : QString();
        requests << path;
        const int cookie = request.indexOf("\r\nCookie: ");
        cookies << (cookie < 0 ? QByteArray() : request.mid(cookie + 10, request.indexOf("\r\n", cookie + 2) - cookie - 10));
        if (holding.contains(path)) {
            m_held << [this, socket = QPointer(socket), request, path] { respond(socket, request, path); };
            return;
        }
        respond(socket, request, path);
    }

    void respond(QTcpSocket *socket, const QByteArray &request, const QString &path)
    {
        const bool page = !path.endsWith(QLatin1String("favicon.ico"));
        if (page && m_fault == Fault::Hang)
            return;
        if (page && socket && !login.isEmpty() && !request.contains("Authorization: Basic " + login.toBase64() + "\r\n")) {
            socket->write("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"Conto\"\r\n"
                          "Content-Length: 7\r\nConnection: close\r\n\r\nNegato.");
            socket->disconnectFromHost();
            return;
        }
        if (socket && redirects.contains(path)) {
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + redirects.value(path).toUtf8()
                          + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const bool unavailable = page && m_fault == Fault::Unavailable;
        const QByteArray body = unavailable ? QByteArray("<html><body>Riprovare</body></html>")
                                : page      ? m_page(path)
                                            : QByteArray();
        if (!socket)
            return;
        const QByteArray status = unavailable ? "503 Service Unavailable" : page ? "200 OK" : "404 Not Found";
        const QByteArray type = path.endsWith(QLatin1String(".svg")) ? "image/svg+xml" : "text/html; charset=utf-8";
        const QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\n"
            + "Cache-Control: no-store\r\n"
            + (announceLength ? "Content-Length: " + QByteArray::number(body.size()) + "\r\n" : QByteArray())
            + "Connection: close\r\n\r\n";
        if (page && m_fault == Fault::CutShort) {
            socket->write(head + body.left(body.size() / 2));
            socket->flush();
            socket->abort();
            return;
        }
        socket->write(head + body);
        socket->disconnectFromHost();
    }

    std::unique_ptr<QTcpServer> m_server;
    QString m_scheme = QStringLiteral("http");
    quint16 m_port = 0;
    Fault m_fault = Fault::None;
    PageMaker m_page;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<std::function<void()>> m_held;
};
