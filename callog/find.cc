// Find: looking up stored calls by a piece of text in one of five fields. It arrives
// with a later change; until then F at the main menu returns at once.
#include "callog/call_log.h"

void CallLog::RunFind() {}
