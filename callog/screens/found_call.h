#pragma once
// A stored call that find or browse hands to record entry for revision.
#include "calls/store_outcome.h"

struct FoundCall {
  LoadedCall call;           // its values as shown, its bytes as read
  bool closed = false;       // as shown after "Ok?"
  bool from_browse = false;  // else from find
};
