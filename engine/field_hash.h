#pragma once
// The eight field-name hash methods behind the hashed field-name directory.
#include <cstdint>
#include <string_view>

int16_t FieldNameHash(int method, std::string_view name);
