#pragma once
// Del on a call that find or browse shows: " Delete this call?" and, on Y, the call
// marked deleted in the table (d3pack removes it later).
#include "callog/screens/screen_parts.h"
#include "callog/store/store_outcome.h"

// Asks, and on yes marks `shown` deleted; a refusal or failure shows its box. True
// when the call was marked deleted.
bool DeleteShownCall(ScreenParts& parts, const LoadedCall& shown);
