#pragma once
// The files d3pack works on and the texts it shows, byte for byte.
#include <string_view>

// The call table and its memo file; the pair being built beside them; and the
// passing name of the old memo file while the new pair takes its place.
constexpr std::string_view kTableName = "D3.DBF";
constexpr std::string_view kMemoName = "D3.DBT";
constexpr std::string_view kNewTableName = "Temp.DBF";
constexpr std::string_view kNewMemoName = "Temp.DBT";
constexpr std::string_view kBackupName = "D3.BAK";

// The program's name, and the title of its screen (whose version is the screen's own).
constexpr std::string_view kProgramName = "d3pack";
constexpr std::string_view kTitle = " Dorven (D3) Memo Packer, ver 1.01 ";
constexpr std::string_view kProgressLine = " ....Memo packer in progress! ";
constexpr std::string_view kRecordDot = ".";
constexpr std::string_view kSuccessLine = "Success! DORVEN3 Memo Fields Packed.";

// The start-up memory test: a bell line, the message, a bell line, the prompt.
constexpr std::string_view kBellLine = "\x07";
constexpr std::string_view kNoMemoryLine = "Not enough memory to run program.";
constexpr std::string_view kPressKeyLine = "Press any key.";

// What the error box says when a step fails.
constexpr std::string_view kNewMemoTrouble = " Trouble with our new Temp.DBT ? ";
constexpr std::string_view kNewTableTrouble = " Trouble with our new Temp.DBF ? ";
constexpr std::string_view kMemoCopyTrouble = " Values Not Got/Put into DBT! ";
constexpr std::string_view kRecordPutTrouble = " Values Not Put into DBF! ";
constexpr std::string_view kCloseOutTrouble = " Trouble on the Close Out! ";
constexpr std::string_view kRecoveryTrouble = " Trouble Recovering the Last Pack! ";
constexpr std::string_view kInUseByStation = "the call files are in use by another station";
constexpr std::string_view kStationBeating = "a station is running on these files";

// The record store's messages: those of its open and close, which d3pack repeats as
// plain lines, and two that d3pack shows for the same failures in its own pass.
constexpr std::string_view kOpenProblem = "Problem Opening DBF's";
constexpr std::string_view kCloseProblem = "Problem Closing DBF's.";
constexpr std::string_view kRecordReadProblem = " - Can`t Get the Record!";
constexpr std::string_view kValuesGetProblem = " Values Not Got from Buffer!";

// The error box's title line.
constexpr std::string_view kErrorBoxTitle = " ERROR WITH DBF FILES ";

// Which way an interrupted commit was finished, each on a line of its own.
constexpr std::string_view kRolledBackLine = "An interrupted pack was rolled back: D3.DBT is the old memo file again.";
constexpr std::string_view kRolledForwardLine =
    "An interrupted pack was rolled forward: the packed files are in place.";
// On standard error when neither way can be proven right, followed by the reason.
constexpr std::string_view kRecoveryRefused =
    "an interrupted pack can be neither finished nor undone, nothing was touched: ";
