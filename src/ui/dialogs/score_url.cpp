#include "ui/dialogs/score_url.h"

#include "platform/open_url.h"
#include "ui/string_table.h"

#include <cstdlib>

std::string mgRankingBaseUrl()
{
    const char* set = std::getenv(kRankingUrlVariable);
    if (set && platform::isWebUrl(set))
        return set;
    return mgLoadString(kStrRankingUrl);
}

std::string mgPlaceScore(const std::string& base, const std::string& sealed)
{
    const size_t hash = base.find('#');
    std::string url = base.substr(0, hash);
    const std::string fragment = hash == std::string::npos ? "" : base.substr(hash);
    if (url.find('?') == std::string::npos)
        url += '?';
    else if (url.back() != '?' && url.back() != '&')
        url += '&';
    return url + "Z" + sealed + fragment;
}
