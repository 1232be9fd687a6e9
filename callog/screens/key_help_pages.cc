/*
 * Holds the help texts for the keys: one table of key and meaning for each place that waits for
 * keys, and at the end a titled page over each table. The rows only describe, so a key changed in
 * a screen must be changed here by hand. A screen passes its page to the key wait, as FindScreen
 * does with one page for its choice line and another for a hit.
 */
#include "callog/screens/key_help_pages.h"

namespace {

// A table: kept as laid out by hand.
// clang-format off
constexpr KeyHelpLine kMenuKeys[] = {
    {"T", "new call, or resume the parked one"},
    {"F", "find calls"},
    {"B", "browse the calls"},
    {"F1 or ?", "this help"},
    {"ESC", "quit (with a call parked: asks first)"},
};

// In a field and in the memo, ? is typed as text: only F1 opens the help there.
constexpr KeyHelpLine kFormKeys[] = {
    {"Enter, Down", "next field"},
    {"Up", "previous field"},
    {"Home", "the Caller field"},
    {"End", "the memo (from Caller: the Ok? field)"},
    {"Left, Right", "move in the field"},
    {"Ctrl-Left/Right", "a word left or right"},
    {"Ins", "insert or overwrite"},
    {"Ctrl-Y", "clear the field"},
    {"Ctrl-Enter", "store the call (also Ctrl-J)"},
    {"Ctrl-P", "memo editor"},
    {"Ctrl-O", "print the call"},
    {"Ctrl-T", "abort the call"},
    {"ESC", "park the call (T resumes it)"},
    {"F1", "this help"},
};

// Home and End work on the line here but on whole pages in the memo viewer, so the two tables
// cannot be shared.
constexpr KeyHelpLine kMemoEditorKeys[] = {
    {"Arrows", "move the cursor"},
    {"Home, End", "start or end of the line"},
    {"Ctrl-Home/End", "start or end of the memo"},
    {"PgUp, PgDn", "a page up or down"},
    {"Ctrl-Left/Right", "a word left or right"},
    {"Ctrl-Y", "delete the line"},
    {"Ins", "insert or overwrite"},
    {"ESC", "back to the form"},
    {"Ctrl-Enter", "store the call"},
    {"F1", "this help"},
};

// The three answers match the values of StoreChoice in EntryScreen.
constexpr KeyHelpLine kRewriteKeys[] = {
    {"R", "re-write the stored call"},
    {"N", "store it as a new call"},
    {"ESC", "abort the record (asks first)"},
    {"F1 or ?", "this help"},
};

constexpr KeyHelpLine kBrowseKeys[] = {
    {"Home, End", "the first or the last call"},
    {"Up, Down", "the call before or after"},
    {"PgUp, PgDn", "20 calls back or on"},
    {"Enter", "revise the call shown"},
    {"o", "print it"},
    {"f", "write it to a text file"},
    {"Del", "delete it"},
    {"Ctrl-P", "read its whole memo"},
    {"L", "the calls as a list (O there: open ones)"},
    {"F1 or ?", "this help"},
    {"ESC", "back to the menu"},
};

// Follows kFindChoices in the find screen, row for row; a new choice needs an entry in both. The
// capital inside a word is the letter highlighted on the choice line. Part of a date is enough
// because the text may match anywhere in the field.
constexpr KeyHelpLine kFindChoiceKeys[] = {
    {"C", "Caller"},
    {"O", "cOmpany"},
    {"E", "Equipment"},
    {"S", "Software"},
    {"P", "Problem"},
    {"M", "Memo"},
    {"R", "seRial number"},
    {"B", "By (the operator)"},
    {"H", "pHone"},
    {"D", "Date (mm/dd/yy or a part of it)"},
    {"F1 or ?", "this help"},
    {"ESC", "back to the menu"},
};

// "any key" means whatever the other rows do not name. Printing, the text file and the memo leave
// the same hit up; Del moves on only once the call is deleted.
constexpr KeyHelpLine kFindHitKeys[] = {
    {"any key", "the next call found"},
    {"Enter", "revise this call"},
    {"o", "print it"},
    {"f", "write it to a text file"},
    {"Del", "delete it"},
    {"Ctrl-P", "read its whole memo"},
    {"L", "list every call found (O there: open ones)"},
    {"F1 or ?", "this help"},
    {"ESC", "stop the search"},
};

constexpr KeyHelpLine kCallListKeys[] = {
    {"Up, Down", "the call above or below"},
    {"PgUp, PgDn", "a page up or down"},
    {"Home, End", "the first or the last call"},
    {"O", "the open calls only, again: all"},
    {"Enter, L", "back to the call highlighted"},
    {"F1 or ?", "this help"},
    {"ESC", "back to the call highlighted"},
};

constexpr KeyHelpLine kMemoViewerKeys[] = {
    {"Up, Down", "a line up or down"},
    {"PgUp, PgDn", "a page up or down"},
    {"Home, End", "the first or the last page"},
    {"F1 or ?", "this help"},
    {"ESC", "back"},
};
// clang-format on

}  // namespace

const KeyHelpPage kMenuHelp{"MAIN MENU KEYS", kMenuKeys};
// The false goes with the F1 row: this page and the memo editor's name F1 alone, the others "F1 or
// ?".
const KeyHelpPage kFormHelp{"CALL FORM KEYS", kFormKeys, false};
const KeyHelpPage kMemoEditorHelp{"MEMO EDITOR KEYS", kMemoEditorKeys, false};
const KeyHelpPage kRewriteHelp{"RE-WRITE OR NEW KEYS", kRewriteKeys};
const KeyHelpPage kBrowseHelp{"BROWSE KEYS", kBrowseKeys};
const KeyHelpPage kFindChoiceHelp{"FIND KEYS", kFindChoiceKeys};
const KeyHelpPage kFindHitHelp{"FIND HIT KEYS", kFindHitKeys};
const KeyHelpPage kMemoViewerHelp{"MEMO VIEWER KEYS", kMemoViewerKeys};
const KeyHelpPage kCallListHelp{"CALL LIST KEYS", kCallListKeys};
