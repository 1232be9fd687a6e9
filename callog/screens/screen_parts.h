#pragma once
// What the screens of a station work through, owned by the program.
#include "callog/call_clock.h"
#include "callog/form/call_form.h"
#include "callog/screens/report.h"
#include "calls/call_store.h"
#include "screen/colour_scheme.h"
#include "screen/screen_routines.h"
#include "toolkit/toolkit.h"

struct ScreenParts {
  Toolkit& toolkit;
  ScreenRoutines& routines;
  CallClock& clock;
  const ColourScheme& scheme;
  CallStore& store;
  Report& report;
  CallFormView& form;
};
