#pragma once
// What a status means, in the words a shell user reads after "program: file: ".
#include <string>

#include "engine/status.h"

std::string StatusText(DbStatus status);
