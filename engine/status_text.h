#pragma once
// What a status means, in a few words and with its number, for a line on standard
// error: "damaged memo file or memo reference (error 531)".
#include <string>

#include "engine/status.h"

std::string DescribeStatus(DbStatus status);
