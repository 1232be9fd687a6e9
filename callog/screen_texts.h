#pragma once
// Texts and places of the screen that more than one concept of the program writes.
#include <string>
#include <string_view>

inline constexpr std::string_view kProgramTitle = " CALL DORVEN ver 3.16np ";

// The marker that replaces the "<   >" of a bar item, by its mode flag. The bars write
// it in HighAttr, the clock in NormalAttr.
constexpr std::string_view ModeMarker(bool on) { return on ? "<ON >" : "<OFF>"; }
constexpr int kFindMarkerColumn = 32;
constexpr int kTimerMarkerColumn = 46;
constexpr int kBrowseMarkerColumn = 61;

inline constexpr std::string_view kFormHint =
    "Press <CTRL><P> for memo, <CTRL><ENTER> for save, <CTRL><T> to abort         ";
inline constexpr std::string_view kMemoHint = "Press <ESCAPE> to transfer back, or <CTRL><ENTER> to save           ";
constexpr int kHintRow = 23;
constexpr int kHintColumn = 3;

// Where find, browse and the menu ask their yes-or-no questions: over the memo window's
// top border (AskOverMemoBorder).
constexpr int kQuestionRow = 10;
constexpr int kQuestionColumn = 15;
