#include "ui/dialogs/replay_upload.h"

#include "platform/open_url.h"
#include "platform/web_request.h"

#include <QString>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

constexpr size_t kReceiptChars = 16;
constexpr size_t kMaxAnswerBytes = 1024; // a receipt, or a refusal's one line

} // namespace

std::string mgReplayUploadUrl(const std::string& scoreUrl)
{
    if (!platform::isWebUrl(scoreUrl))
        return "";
    const QUrl score(QString::fromStdString(scoreUrl), QUrl::StrictMode);
    QUrl upload = score.resolved(QUrl(QStringLiteral("replay")));
    upload.setQuery(score.query(QUrl::FullyEncoded), QUrl::StrictMode);
    upload.setFragment(QString());
    return upload.toString(QUrl::FullyEncoded).toStdString();
}

std::string mgAddReceipt(const std::string& scoreUrl, const std::string& receipt)
{
    const size_t hash = scoreUrl.find('#');
    const std::string fragment = hash == std::string::npos ? "" : scoreUrl.substr(hash);
    return scoreUrl.substr(0, hash) + "&" + kReceiptItem + "=" + receipt + fragment;
}

bool mgIsReceiptAnswer(const std::vector<uint8_t>& answer, std::string* receipt)
{
    std::string text(answer.begin(), answer.end());
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    const bool ok = text.size() == kReceiptChars &&
                    std::all_of(text.begin(), text.end(), [](char c) {
                        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
                    });
    if (ok)
        *receipt = text;
    return ok;
}

void mgSendScoreWithReplay(const std::string& scoreUrl, std::vector<uint8_t> replay,
                           std::function<void(const std::string& why)> failed,
                           std::function<void(const std::string& url)> open, int timeoutMs)
{
    if (!open)
        open = [](const std::string& url) { platform::openWebUrl(url); };
    const std::string uploadUrl = mgReplayUploadUrl(scoreUrl);
    if (uploadUrl.empty() || replay.empty()) {
        open(scoreUrl);
        return;
    }
    platform::postBytes(
        uploadUrl, std::move(replay), "application/octet-stream", {timeoutMs, kMaxAnswerBytes},
        [scoreUrl, failed, open](const platform::WebAnswer& answer) {
            std::string receipt;
            if (answer.ok && mgIsReceiptAnswer(answer.body, &receipt)) {
                open(mgAddReceipt(scoreUrl, receipt));
                return;
            }
            // The server's own words when it refused the replay, else what went wrong.
            std::string why = answer.error;
            if (answer.status >= 400 && answer.status < 500 && !answer.body.empty()) {
                why.assign(answer.body.begin(), answer.body.end());
                while (!why.empty() && (why.back() == '\n' || why.back() == '\r'))
                    why.pop_back();
                for (char& c : why) // what a server says is shown as text, nothing more
                    if (static_cast<unsigned char>(c) < 0x20)
                        c = '?';
            } else if (answer.ok) {
                why = "the server's answer is not a receipt";
            }
            std::fprintf(stderr, "miron-rodeo: the replay was not taken (%s); the score is sent without it\n",
                         why.c_str());
            if (failed)
                failed(why);
            open(scoreUrl);
        });
}
