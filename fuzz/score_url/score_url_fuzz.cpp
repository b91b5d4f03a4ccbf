// Feeds outside text to building the score URL: a ranking URL (typed after Ctrl+S, or set in
// MG_RANKING_URL) and the record's best ride and token. The message lands in the query before
// any fragment, unpacks to what was sent, and a web URL stays a web URL with it.
//
// Input, as text lines: the time text, the ms, the token's two halves (decimal, one line),
// then the base URL (the rest, line breaks and all).
#include "platform/open_url.h"
#include "records/core/score_message.h"
#include "ui/dialogs/score_url.h"

#include <cstdlib>
#include <string>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The next line of the input (without its line break); the rest after the last one.
std::string NextLine(std::string& rest)
{
    const size_t end = rest.find('\n');
    std::string line = rest.substr(0, end);
    rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
    return line;
}

uint32_t Number(const std::string& text) { return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10)); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string rest(reinterpret_cast<const char*>(data), size);
    const std::string timeText = NextLine(rest);
    const uint32_t ms = Number(NextLine(rest));
    const std::string halves = NextLine(rest);
    const size_t space = halves.find(' ');
    const InstallToken token{Number(halves.substr(0, space)),
                             space == std::string::npos ? 0 : Number(halves.substr(space + 1))};
    const std::string base = rest;

    const std::string sealed = PackScoreMessage("MX100", timeText, ms, token);
    const std::string url = mgPlaceScore(base, sealed);

    // base (without its fragment), then the message, then the fragment.
    const size_t hash = base.find('#');
    const std::string head = base.substr(0, hash);
    const std::string fragment = hash == std::string::npos ? "" : base.substr(hash);
    Check(url.compare(0, head.size(), head) == 0);
    Check(url.size() >= fragment.size() &&
          url.compare(url.size() - fragment.size(), fragment.size(), fragment) == 0);
    const size_t message = url.size() - fragment.size() - sealed.size();
    Check(url.compare(message, sealed.size(), sealed) == 0 && url[message - 1] == 'Z');
    const char before = url[message - 2];
    Check(before == '?' || before == '&');
    Check(url.substr(0, message - 2).find('#') == std::string::npos);

    ScoreMessage unpacked;
    Check(UnpackScoreMessage(sealed, &unpacked));
    Check(unpacked.text1 == "MX100" && unpacked.value == ms);
    Check(unpacked.token.tickCount == token.tickCount && unpacked.token.calendarTime == token.calendarTime);
    Check(timeText.compare(0, unpacked.text2.size(), unpacked.text2) == 0);

    // What the browser is handed must still be a web URL when the base was one.
    if (platform::isWebUrl(base))
        Check(platform::isWebUrl(url));

    // The environment's ranking URL is taken only when it is a web URL.
    if (base.find('\0') == std::string::npos) {
        unsetenv(kRankingUrlVariable);
        const std::string fallback = mgRankingBaseUrl();
        setenv(kRankingUrlVariable, base.c_str(), 1);
        Check(mgRankingBaseUrl() == (platform::isWebUrl(base) ? base : fallback));
        unsetenv(kRankingUrlVariable);
    }
    return 0;
}
