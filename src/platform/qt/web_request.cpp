#include "platform/web_request.h"

#include "platform/open_url.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace platform {

namespace {

QNetworkAccessManager& Manager()
{
    // Lives as long as the application; its replies are parented to it.
    static QNetworkAccessManager* manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

void Refuse(const std::string& why, WebDone done)
{
    // Answered from the event loop, as every other answer, never inside the call.
    QTimer::singleShot(0, QCoreApplication::instance(), [why, done = std::move(done)] {
        WebAnswer answer;
        answer.error = why;
        done(answer);
    });
}

// Reads the reply as it comes, stops at the cap, answers once.
void Follow(QNetworkReply* reply, const WebLimits& limits, WebDone done)
{
    // The transfer timeout counts only a stall; this bounds the whole exchange.
    QTimer::singleShot(limits.timeoutMs, reply, [reply] { reply->abort(); });
    auto body = std::make_shared<std::vector<uint8_t>>();
    auto tooLong = std::make_shared<bool>(false);
    const size_t cap = limits.maxAnswerBytes;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, tooLong, cap] {
        const QByteArray chunk = reply->readAll();
        if (body->size() + static_cast<size_t>(chunk.size()) > cap) {
            *tooLong = true;
            reply->abort();
            return;
        }
        body->insert(body->end(), chunk.begin(), chunk.end());
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, body, tooLong, cap, done] {
        WebAnswer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!*tooLong && reply->isOpen()) {
            const QByteArray rest = reply->readAll();
            if (body->size() + static_cast<size_t>(rest.size()) > cap)
                *tooLong = true;
            else
                body->insert(body->end(), rest.begin(), rest.end());
        }
        answer.body = std::move(*body);
        if (*tooLong)
            answer.error = "the answer is longer than " + std::to_string(cap) + " bytes";
        else if (reply->error() == QNetworkReply::OperationCanceledError)
            answer.error = "no answer in time";
        else if (answer.status == 0)
            answer.error = reply->errorString().toStdString();
        else if (answer.status != 200)
            answer.error = "HTTP " + std::to_string(answer.status);
        answer.ok = answer.error.empty();
        reply->deleteLater();
        done(answer);
    });
}

QNetworkRequest RequestFor(const std::string& url, const WebLimits& limits)
{
    QNetworkRequest request(QUrl(QString::fromStdString(url), QUrl::StrictMode));
    request.setTransferTimeout(limits.timeoutMs);
    // A redirect could lead anywhere, another scheme included: none is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

} // namespace

void postBytes(const std::string& url, std::vector<uint8_t> body, const std::string& contentType,
               const WebLimits& limits, WebDone done)
{
    if (!isWebUrl(url))
        return Refuse("not an http or https URL", std::move(done));
    QNetworkRequest request = RequestFor(url, limits);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromStdString(contentType));
    const QByteArray data(reinterpret_cast<const char*>(body.data()), static_cast<qsizetype>(body.size()));
    Follow(Manager().post(request, data), limits, std::move(done));
}

void getBytes(const std::string& url, const WebLimits& limits, WebDone done)
{
    if (!isWebUrl(url))
        return Refuse("not an http or https URL", std::move(done));
    Follow(Manager().get(RequestFor(url, limits)), limits, std::move(done));
}

} // namespace platform
