// The process-wide latest status.
#include "engine/status.h"

DbStatus LastDbStatus = kOk;
