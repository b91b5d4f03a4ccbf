/*
 * Decides in two steps whether a registration may go on. The token's own limit is charged first;
 * then, only for a token without a row, the limit of the address ClientOf gives. The store is
 * asked only when the address limiter is in force.
 */
#include "registration_limits.h"

std::string ClientOf(const HttpRequest& request, const std::vector<AddressRange>& trustedProxies)
{
    if (request.forwardedFor.empty() || !InAnyRange(trustedProxies, request.clientAddress))
        return request.clientAddress;
    const size_t comma = request.forwardedFor.rfind(',');
    const std::string last = request.forwardedFor.substr(comma == std::string::npos ? 0 : comma + 1);
    const size_t start = last.find_first_not_of(' ');
    const size_t end = last.find_last_not_of(' ');
    // A blank last entry, as in "a, ", falls back to the peer; "a, b " gives "b".
    return start == std::string::npos ? request.clientAddress : last.substr(start, end - start + 1);
}

bool AllowRegistration(const RegistrationLimits& limits, RideStore& store,
                       const HttpRequest& request, const std::string& token, int64_t nowMs,
                       int* retryAfterSeconds)
{
    if (!limits.perToken.Allow(token, nowMs, retryAfterSeconds))
        return false;
    if (!limits.perAddressNewTokens.Limits())
        return true;
    const std::optional<RankedRide> known = store.Find(token);
    // Place 0 is a token without a row, the only kind charged to the address.
    if (!known || known->place != 0)
        return true;
    return limits.perAddressNewTokens.Allow(ClientOf(request, limits.trustedProxies), nowMs,
                                            retryAfterSeconds);
}
