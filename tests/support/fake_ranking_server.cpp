#include "support/fake_ranking_server.h"

#include <QTcpSocket>

namespace test {

FakeRankingServer::FakeRankingServer(std::optional<QByteArray> answer) : m_answer(std::move(answer))
{
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        QTcpSocket* socket = m_server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
            request += socket->readAll();
            const qsizetype head = request.indexOf("\r\n\r\n");
            if (head < 0 || !m_answer || m_answered)
                return;
            const qsizetype length = request.mid(request.toLower().indexOf("content-length:") + 15,
                                                 20).trimmed().split('\r').front().toLongLong();
            if (request.size() - head - 4 < length)
                return;
            m_answered = true;
            socket->write(*m_answer);
            socket->disconnectFromHost();
        });
    });
}

std::string FakeRankingServer::Base() const
{
    return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + "/cgi-bin/ranking/rdiv.cgi";
}

QByteArray HttpAnswer(const char* status, const QByteArray& body)
{
    return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace test
