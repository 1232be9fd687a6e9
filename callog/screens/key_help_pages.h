#pragma once
// The keys of every screen as its F1 help lists them, one page a screen. The bars name
// only a few keys; these pages name them all.
#include "screen/key_help_box.h"

extern const KeyHelpPage kMenuHelp;
extern const KeyHelpPage kFormHelp;        // the entry form, a new call and a revision
extern const KeyHelpPage kMemoEditorHelp;  // the memo editor of an entry
extern const KeyHelpPage kRewriteHelp;     // a revision's store: re-write or new
extern const KeyHelpPage kBrowseHelp;
extern const KeyHelpPage kFindChoiceHelp;  // the choice of the field to search
extern const KeyHelpPage kFindHitHelp;
extern const KeyHelpPage kMemoViewerHelp;
extern const KeyHelpPage kCallListHelp;  // the list of calls in browse and at a find hit
