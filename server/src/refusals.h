// refusals.h -- every way the server refuses a request, written once: the HTTP status, a
// short English reason for the log, and what the page says in Chinese and in English. The
// intake names what was wrong with a score (IntakeError), the replay check what was wrong
// with its replay (ReplayError); the rest are the pages' own.
#pragma once

#include "replay_check.h"
#include "score_intake.h"

enum class PageError {
    RateLimited,
    Unavailable,
    Barred,
    NotFound,
    MethodNotAllowed,
    NoSuchPlayer,
    BadPage, // a page number, offset or limit that is not a whole number in range, or a
             // period that is none of the ranking's
};

struct Refusal {
    int status;         // 200 for IntakeError::None
    const char* key;    // a word for the metrics' labels
    const char* reason; // for the log
    const char* zh;     // the page's words
    const char* en;
};

const Refusal& RefusalOf(IntakeError error);
const Refusal& RefusalOf(PageError error);
const Refusal& RefusalOf(ReplayError error);
