// The process-wide engine settings, with the values both programs use.
#include "engine/settings.h"

EngineSettings Settings;
