#pragma once
// Call files whose byte-range locks do not keep other programs out are refused, by
// dorven in network mode and by d3pack, before either takes a lock that counts: the
// lock self-test runs on D3.DBF and on D3.DBT, for a mount may treat them apart.
#include <string>
#include <string_view>

#include "calls/call_store.h"
#include "engine/status.h"

// The error box's number: what DOS answered a lock call where file sharing was not
// loaded ("invalid function").
constexpr DbStatusCode kLocksNotEnforced = 1;

// False when either file's locks do not exclude another process's, or cannot be taken
// at all. A file that cannot be opened passes: the open that follows names it.
bool CallFileLocksExclude(const CallFiles& files, const platform::FileEnv* env = nullptr);

// For standard error after the program's name: "DIR: byte-range locks do not exclude
// other programs here; WHAT refused", DIR the table's directory as the table's path
// names it ("." for none), WHAT what the program will not do there.
constexpr std::string_view kNetworkModeRefused = "network mode";
constexpr std::string_view kPackRefused = "pack";
std::string LocksRefusedReason(const CallFiles& files, std::string_view refused);

// The table's directory as its path names it, "." for none: where the lines for
// standard error say a refusal happened.
std::string CallFilesDirectory(const CallFiles& files);
