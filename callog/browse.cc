// Browse: stepping through the stored calls with the keypad. It arrives with a later
// change; until then B at the main menu returns at once.
#include "callog/call_log.h"

void CallLog::RunBrowse() {}
