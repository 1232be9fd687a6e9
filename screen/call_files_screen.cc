/*
 * Writes the note first, so it stands while the store works; a failure returns its status only
 * after the error box's three-second pause, and the note is left on the screen.
 */
#include "screen/call_files_screen.h"

DbStatus OpenCallFilesShown(CallStore& store, ScreenRoutines& routines) {
  routines.screen().WriteAt(" Please Wait - Opening Files ", 5, 25, routines.scheme().box_attr);
  const DbStatus status = store.Open();
  if (status != kOk) routines.ErrorBox(status, "Problem Opening DBF's");
  return status;
}

DbStatus CloseCallFilesShown(CallStore& store, ScreenRoutines& routines) {
  routines.screen().WriteAt("Please Wait - Closing Files", 5, 25, routines.scheme().normal_attr);
  const DbStatus status = store.Close();
  if (status != kOk) routines.ErrorBox(status, "Problem Closing DBF's.");
  return status;
}
