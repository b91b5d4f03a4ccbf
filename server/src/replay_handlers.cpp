/*
 * Takes replays in, hands them out and turns a receipt back into a verified ride. ReceiveReplay
 * checks the body against the sealed message and leaves it in the store as pending; TakeReceipt
 * later finds it by its receipt and copies the bytes onto the ride, or falls back on the player's
 * registered row when no pending copy is found. The store is the state they share: from its
 * lookups an empty optional means it did not answer, an empty value that nothing was found.
 */
#include "replay_handlers.h"

#include "player_keys.h"
#include "refusals.h"

#include <span>

namespace {

HttpResponse Text(int status, std::string text)
{
    HttpResponse response;
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    response.body = std::move(text) + "\n";
    return response;
}

// A refusal as one line of text, counted; the check's own words after the reason.
template <class Error>
HttpResponse Refused(RouteContext& context, Error error, const std::string& detail = "")
{
    // Intake, page and replay errors all come through here, so RefusalOf has to accept each of
    // these types.
    const Refusal& refusal = RefusalOf(error);
    context.metrics.RideRefused(refusal.key);
    const std::string why = detail.empty() ? refusal.reason : std::string(refusal.reason) + ": " + detail;
    HttpResponse response = Text(refusal.status, why);
    response.logNote = why;
    return response;
}

// Unlike Refused, this leaves the count of refused rides alone: the store failed and the ride was
// not judged.
HttpResponse Unavailable()
{
    const Refusal& refusal = RefusalOf(PageError::Unavailable);
    HttpResponse response = Text(refusal.status, refusal.reason);
    response.logNote = refusal.reason;
    return response;
}

std::string FormValue(const HttpRequest& request, const std::string& key)
{
    const auto it = request.form.find(key);
    return it == request.form.end() ? std::string() : it->second;
}

// A receipt whose replay was registered already (the form sent again, the sent ride's page
// opened again) names the player's verified row: the ride stays verified.
bool RegisteredAlready(RouteContext& context, const std::string& receipt, Ride* ride,
                       bool* unavailable)
{
    const std::optional<RankedRide> row = context.store.Find(ride->token);
    if (!row) {
        *unavailable = true;
        return false;
    }
    // The row holds the token's best ride, so a receipt for a shorter one finds no match: with a
    // row of 61000 ms, a ride of 60000 ms ends here.
    if (row->place == 0 || !row->ride.verified || row->ride.timeMs != ride->timeMs)
        return false;
    const std::optional<std::string> replay = context.store.ReplayOf(row->ride.publicId);
    if (!replay) {
        *unavailable = true;
        return false;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(replay->data());
    // The row is matched by hashing its stored bytes again. Find and ReplayOf are separate calls,
    // so the row may change or go between them; the empty test and the hash catch that.
    if (replay->empty() || ReceiptOf(std::span(bytes, replay->size())) != receipt)
        return false;
    ride->verified = true;
    ride->replay = *replay;
    return true;
}

} // namespace

HttpResponse ReceiveReplay(const HttpRequest& request, RouteContext& context)
{
    // Read once, so that the message is judged and the replay dated at the same moment.
    const int64_t nowMs = context.clock();
    const std::optional<std::string_view> sealed = MessageOfQuery(request.query);
    if (!sealed)
        return Refused(context, IntakeError::Missing);
    const ScoreIntake intake = ReadScoreMessage(*sealed, context.intake, nowMs);
    if (intake.error != IntakeError::None)
        return Refused(context, intake.error);
    // Asked before the check, so a barred token does not cost a playback.
    const std::optional<bool> barred = context.store.IsBarred(intake.ride.token);
    if (!barred)
        return Unavailable();
    if (*barred)
        return Refused(context, PageError::Barred);
    const auto* bytes = reinterpret_cast<const uint8_t*>(request.body.data());
    const ReplayCheck check = CheckSentReplay(std::span(bytes, request.body.size()), intake.ride,
                                              context.replay);
    if (check.error != ReplayError::None)
        return Refused(context, check.error, check.detail);
    // The values follow the field order of PendingReplay. Token and time come from the sealed
    // message, and TakeReceipt compares them later.
    const PendingReplay pending{check.receipt, intake.ride.token, intake.ride.timeMs,
                                request.body, nowMs};
    // The receipt is answered only once the replay is stored; otherwise the sender could hold one
    // that TakeReceipt cannot find.
    if (context.store.KeepPendingReplay(pending) != StoreResult::Saved)
        return Unavailable();
    return Text(200, check.receipt);
}

HttpResponse DownloadReplay(const HttpRequest& request, RouteContext& context)
{
    const std::string player = FormValue(request, "player");
    // The form is tested first because the same text goes between quotes in the file name below.
    if (!IsPublicId(player))
        return Refused(context, PageError::NoSuchPlayer);
    const std::optional<std::string> replay = context.store.ReplayOf(player);
    if (!replay)
        return Unavailable();
    // Empty covers both an unknown player and a row without a replay.
    if (replay->empty())
        return Text(404, "no verified ride of that player");
    HttpResponse response;
    response.contentType = "application/octet-stream";
    response.headers.push_back({"Content-Disposition", "attachment; filename=\"" + player + ".replay\""});
    response.body = *replay;
    return response;
}

ReplayError TakeReceipt(RouteContext& context, const std::string& receipt, Ride* ride,
                        bool* unavailable)
{
    *unavailable = false;
    // Cleared before the first return, so no early exit leaves a mark or a replay the caller had
    // set.
    ride->verified = false;
    ride->replay.clear();
    if (receipt.empty())
        return context.replay.required ? ReplayError::Required : ReplayError::None;
    if (!IsReceipt(receipt))
        return ReplayError::NoSuchReceipt;
    const std::optional<PendingReplay> pending = context.store.FindPendingReplay(receipt);
    // The None returned here says nothing about the ride: callers must look at *unavailable before
    // the result. The same holds when RegisteredAlready sets it below.
    if (!pending) {
        *unavailable = true;
        return ReplayError::None;
    }
    // Saving a verified ride drops its pending replay, so a form sent twice arrives here the
    // second time.
    if (pending->receipt.empty())
        return RegisteredAlready(context, receipt, ride, unavailable) ? ReplayError::None
                                                                      : ReplayError::NoSuchReceipt;
    if (pending->token != ride->token || pending->timeMs != ride->timeMs)
        return ReplayError::OtherRide;
    ride->verified = true;
    ride->replay = pending->replay;
    return ReplayError::None;
}
