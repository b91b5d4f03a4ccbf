// fake_ranking_server.h -- a ranking server on loopback for the tests that send a score or
// fetch a replay: it answers every request with one given HTTP answer (or never answers) and
// keeps what it was sent.
#pragma once

#include <QByteArray>
#include <QTcpServer>

#include <optional>
#include <string>

namespace test {

class FakeRankingServer {
public:
    // nullopt: requests are read but never answered.
    explicit FakeRankingServer(std::optional<QByteArray> answer);
    // The ranking CGI on this server, and that URL with a short sealed message.
    std::string Base() const;
    std::string Url() const { return Base() + "?ZAB12"; }
    QByteArray request; // everything received, across connections

private:
    QTcpServer m_server;
    std::optional<QByteArray> m_answer;
    bool m_answered = false;
};

// An HTTP/1.1 answer with a text body, closing the connection.
QByteArray HttpAnswer(const char* status, const QByteArray& body);

} // namespace test
