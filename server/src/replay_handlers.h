// replay_handlers.h -- the routes of verified rides, and the step of a sent or registered
// ride that takes its receipt:
//   ReceiveReplay   POST kReplayPath?Z<hex>  body: the ride's replay file. Plays it back
//                   against the sealed message (replay_check.h), keeps it until the ride is
//                   registered, answers 200 with the receipt as text; a replay sent again
//                   gets the same receipt. Any refusal is a 4xx with its reason as text and
//                   nothing kept.
//   DownloadReplay  GET kReplayApiPath?player=<public id>  the replay of a listed verified
//                   ride (application/octet-stream); 404 when the player has none.
#pragma once

#include "routes.h"

inline constexpr const char* kReplayPath = "/cgi-bin/ranking/replay";
inline constexpr const char* kReplayApiPath = "/api/replay";
// The query item and form field that carry a receipt beside the message.
inline constexpr const char* kReceiptField = "receipt";

HttpResponse ReceiveReplay(const HttpRequest& request, RouteContext& context);
HttpResponse DownloadReplay(const HttpRequest& request, RouteContext& context);

// What a receipt sent with a ride vouches for: ReplayError::None and *ride verified, with
// its replay, when the receipt names a replay kept for this very ride (token and time), or
// the replay of the player's verified row of that time (the ride registered already);
// None and *ride unverified when there is no receipt and the server takes unverified rides.
// Unavailable: *unavailable set (the store did not answer).
ReplayError TakeReceipt(RouteContext& context, const std::string& receipt, Ride* ride,
                        bool* unavailable);
