// The field directory: read once at open, checked against the header, and indexed
// by a hash table over the names so that every later field access is a lookup.
#include "engine/field_directory.h"

#include <array>
#include <cstdlib>

#include "engine/field_hash.h"
#include "engine/file_steps.h"
#include "engine/table.h"
#include "engine/text.h"
#include "platform/heap.h"

namespace {

constexpr uint8_t kDirectoryEnd = 13;  // byte 0 of the descriptor after the last field
constexpr int kNameBytes = 11;         // NUL-padded name at descriptor offset 0
constexpr int kMaxNameLength = 10;
constexpr int kTypeOffset = 11;
constexpr int kLengthOffset = 16;
constexpr int kDecimalsOffset = 17;
static_assert(kDecimalsOffset < kDescriptorSize);

constexpr int16_t kFirstOverflowSlot = kHashSlots - 1;  // 256; overflow slots are taken downwards
constexpr int16_t kChainMark = 128;                     // a direct slot of 128 or more starts a chain
static_assert(kMaxFields < kChainMark);

FieldDescriptor DecodeDescriptor(std::span<const uint8_t, kDescriptorSize> bytes) {
  std::string_view raw(reinterpret_cast<const char*>(bytes.data()), kNameBytes);
  FieldDescriptor field;
  field.name = std::string(raw.substr(0, NulLength(raw))).substr(0, kMaxNameLength);
  field.field_type = static_cast<char>(bytes[kTypeOffset]);
  field.length = bytes[kLengthOffset];
  field.decimals = field.field_type == 'N' ? bytes[kDecimalsOffset] : 0;
  return field;
}

// Fills `slots` for one method and answers its collision count.
int FillHashTable(int method, const std::vector<FieldDescriptor>& fields, std::array<int16_t, kHashSlots>& slots) {
  slots.fill(0);
  int16_t next_free = kFirstOverflowSlot;
  int collisions = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    const auto field_number = static_cast<int16_t>(i + 1);
    const int h = std::abs(FieldNameHash(method, fields[i].name));
    if (slots[h] == 0) {
      slots[h] = field_number;
      continue;
    }
    ++collisions;
    if (slots[h] >= kChainMark) {
      slots[next_free] = field_number;
      next_free -= 1;
    } else {
      const int16_t earlier = slots[h];
      slots[h] = next_free;
      slots[next_free] = earlier;
      slots[next_free - 1] = field_number;
      next_free -= 2;
    }
  }
  return collisions;
}

// Records follow the directory: its fields must fit the record, and the descriptors
// must end before the records begin, or a record write would overwrite them.
DbStatus CheckDirectoryFitsHeader(const TableHandle& table, const std::vector<FieldDescriptor>& fields) {
  int64_t used = 1;  // the deleted flag
  for (const FieldDescriptor& field : fields) used += field.length;
  if (used > table.RecordLength()) return kDamagedTable;
  const int64_t directory_end = kHeaderSize + static_cast<int64_t>(kDescriptorSize) * fields.size();
  if (table.HeaderLength() < directory_end) return kDamagedTable;
  return kOk;
}

bool NameMatches(const TableHandle& table, int16_t field_number, std::string_view name) {
  return field_number >= 1 && field_number <= table.field_count && table.fields[field_number - 1].name == name;
}

}  // namespace

DbStatus DecodeFieldDirectory(std::span<const uint8_t> after_header, std::vector<FieldDescriptor>& fields) {
  fields.clear();
  // A descriptor cut short by the end of the file ends the directory, as the file does.
  for (size_t at = 0; at + kDescriptorSize <= after_header.size(); at += kDescriptorSize) {
    const std::span<const uint8_t, kDescriptorSize> bytes = after_header.subspan(at).first<kDescriptorSize>();
    if (bytes[0] == kDirectoryEnd) return kOk;
    if (fields.size() == kMaxFields) return kDamagedTable;  // a 128th field would read as a chain
    fields.push_back(DecodeDescriptor(bytes));
  }
  return kOk;
}

DbStatus ReadFieldDirectory(TableHandle& table, uint16_t& record_length, uint8_t& day, uint8_t& month, uint8_t& year,
                            int& field_count, std::vector<FieldDescriptor>& fields) {
  record_length = table.RecordLength();
  year = table.header[1];
  month = table.header[2];
  day = table.header[3];
  field_count = 0;
  fields.clear();
  if (table.status != kHandleOpen) return kTableNotOpen;
  std::vector<uint8_t> bytes(kDirectoryReadBytes);
  size_t got = 0;
  DbStatus status = SeekTo(table.file, kHeaderSize);
  if (status == kOk) status = platform::ReadUpTo(table.file, bytes, got);
  if (status != kOk) return status;
  status = DecodeFieldDirectory(std::span<const uint8_t>(bytes).first(got), fields);
  field_count = static_cast<int>(fields.size());
  return status;
}

DbStatus BuildFieldDirectory(TableHandle& table, std::span<const uint8_t> after_header) {
  std::vector<FieldDescriptor> working;
  DbStatus status = DecodeFieldDirectory(after_header, working);
  if (status != kOk) return status;
  if ((status = CheckDirectoryFitsHeader(table, working)) != kOk) return status;

  const size_t count = working.size();
  if (platform::LargestFreeBlock() < count * sizeof(FieldDescriptor)) return kNoMemory;
  table.fields.assign(working.begin(), working.end());
  if (platform::LargestFreeBlock() < count * sizeof(uint16_t)) {
    table.fields.clear();
    return kNoMemory;
  }
  table.field_offsets.assign(count, 0);

  int best_method = 1;
  int fewest = -1;
  for (int method = 1; method <= 8; ++method) {
    const int collisions = FillHashTable(method, working, table.hash_table);
    if (fewest < 0 || collisions < fewest) {  // a tie keeps the lower method
      fewest = collisions;
      best_method = method;
    }
  }
  FillHashTable(best_method, working, table.hash_table);
  table.hash_method = static_cast<uint8_t>(best_method);
  table.field_count = static_cast<uint8_t>(count);

  uint16_t position = 1;  // position 0 is the deleted flag
  for (size_t i = 0; i < count; ++i) {
    table.field_offsets[i] = position;
    position = static_cast<uint16_t>(position + working[i].length);  // fits: checked against the record length
  }
  return kOk;
}

DbStatusCode FindField(const TableHandle& table, std::string_view name, char& field_type, uint8_t& length,
                       uint8_t& decimals, uint16_t& offset, int& field_number) {
  const std::string wanted = UpperName(name.substr(0, kMaxNameLength));
  const int h = std::abs(FieldNameHash(table.hash_method, wanted));
  const int16_t v = table.hash_table[h];
  int16_t found = 0;
  if (v < kChainMark) {
    if (NameMatches(table, v, wanted)) found = v;
  } else {
    // A chain runs down through every used overflow slot to the first empty one.
    for (int k = v; k > kMaxFields && k < kHashSlots && table.hash_table[k] != 0; --k) {
      if (NameMatches(table, table.hash_table[k], wanted)) {
        found = table.hash_table[k];
        break;
      }
    }
  }
  if (found == 0) return kFieldNotFound;
  const FieldDescriptor& field = table.fields[found - 1];
  field_type = field.field_type;
  length = field.length;
  decimals = field.decimals;
  offset = table.field_offsets[found - 1];
  field_number = found;
  return kOk;
}
