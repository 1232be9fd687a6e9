// The record report on the printer and in a text file. It arrives with a later change;
// until then the print command of record entry does nothing.
#include "callog/call_log.h"

void CallLog::PrintRecord() {}
