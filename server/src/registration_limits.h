// registration_limits.h -- who may register a ride now. A player (install token) registers
// only so often; an address brings only so many new players an hour, so that minting a
// token per request does not pass the player's limit. Both answer 429 with the wait.
#pragma once

#include "address_range.h"
#include "http_server.h"
#include "rate_limit.h"
#include "ride_store.h"

#include <cstdint>
#include <string>
#include <vector>

// The address a request counts for: the peer, or behind a trusted proxy the client that the
// proxy names last in X-Forwarded-For (the earlier entries are whatever the client wrote).
std::string ClientOf(const HttpRequest& request, const std::vector<AddressRange>& trustedProxies);

struct RegistrationLimits {
    RateLimiter& perToken;           // registrations of one player
    RateLimiter& perAddressNewTokens; // players from one address that have no row yet
    const std::vector<AddressRange>& trustedProxies;
};

// True when the token's ride may be registered now (and counts it); false with the wait in
// whole seconds in *retryAfterSeconds. A token the store cannot look up is let through: its
// save meets the same database.
bool AllowRegistration(const RegistrationLimits& limits, RideStore& store,
                       const HttpRequest& request, const std::string& token, int64_t nowMs,
                       int* retryAfterSeconds);
