#pragma once
// Field values by name in a table record: always the field's full width of text,
// never converted.
#include <string>
#include <string_view>

#include "engine/records.h"
#include "engine/status.h"
#include "engine/table.h"

// The field at full width, trailing blanks kept; 515 and an empty value when not found;
// kBufferTooSmall when the record ends inside the field (both operations). Both answer
// a code alone: they touch no file, so a refusal has no story, and a scan asks for
// every value it reads.
[[nodiscard]] DbStatusCode GetFieldText(const TableHandle& table, std::string_view field_name, char& field_type,
                                        const RecordBuffer& record, std::string& value);
// Blanks the field and copies in at most its width of `value`; 515 leaves the record unchanged.
[[nodiscard]] DbStatusCode PutFieldText(const TableHandle& table, std::string_view field_name, char& field_type,
                                        RecordBuffer& record, std::string_view value);
