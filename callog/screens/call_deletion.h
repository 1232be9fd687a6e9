#pragma once
// Del on a call that find or browse shows: " Delete this call?" and, on Y, the call
// marked deleted in the table (d3pack removes it later).
#include "callog/screens/screen_parts.h"
#include "calls/store_outcome.h"

enum class Deletion { kKept, kDeleted, kFailed };

// Asks, and on yes marks `shown` deleted; a refusal or failure shows its box. kKept
// when the operator answered no.
Deletion DeleteShownCall(ScreenParts& parts, const LoadedCall& shown);
