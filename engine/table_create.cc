// Writing a new, empty table: the header, the field directory and its end byte.
#include "engine/table_create.h"

#include <algorithm>

#include "engine/byte_coding.h"
#include "engine/file_steps.h"
#include "engine/records.h"
#include "engine/table.h"
#include "platform/heap.h"

namespace {

constexpr uint8_t kDirectoryEnd = 13;
constexpr int kLanguageDriverOffset = 29;
constexpr int kMaxNameLength = 10;  // the 11th name byte stays NUL
constexpr int kTypeOffset = 11;
constexpr int kLengthOffset = 16;
constexpr int kDecimalsOffset = 17;
// The header keeps the record length in two bytes, and 65535 is the most they hold.
constexpr int64_t kMaxRecordLength = 65535;

// Bytes not set here keep the zero of the vector's fill, which is what pads short field names with
// NUL. header_length already counts the end byte 13: two fields make 32 + 64 + 1 = 97, and the
// image is 98 bytes with the end-of-file mark.
std::vector<uint8_t> TableImage(const TableLayout& layout, uint16_t header_length, uint16_t record_length) {
  std::vector<uint8_t> image(header_length + 1u, 0);  // header, directory, end byte 13, one byte 26
  std::span<uint8_t> header(image.data(), kHeaderSize);
  header[0] = layout.version;
  header[1] = layout.year;
  header[2] = layout.month;
  header[3] = layout.day;
  LongToBytes(0, header.subspan<kRecordCountOffset, 4>());
  WordToBytes(header_length, header.subspan<kHeaderLengthOffset, 2>());
  WordToBytes(record_length, header.subspan<kRecordLengthOffset, 2>());
  header[kLanguageDriverOffset] = layout.language_driver;

  size_t at = kHeaderSize;
  for (const FieldDescriptor& field : layout.fields) {
    std::span<uint8_t> descriptor(image.data() + at, kDescriptorSize);
    // A longer name is cut without an error, so names alike in their first ten characters are
    // stored the same.
    const size_t name_length = std::min<size_t>(field.name.size(), kMaxNameLength);
    std::copy_n(field.name.begin(), name_length, descriptor.begin());
    descriptor[kTypeOffset] = static_cast<uint8_t>(field.field_type);
    descriptor[kLengthOffset] = field.length;
    descriptor[kDecimalsOffset] = field.decimals;
    at += kDescriptorSize;
  }
  // Here at equals header_length - 1, 96 with two fields, so the mark lands at offset
  // header_length, where the first record will start.
  image[at] = kDirectoryEnd;
  image[at + 1] = kEndOfFileMark;
  return image;
}

}  // namespace

// The layout and memory checks come before CreateFile, so a refusal by them touches no file.
DbStatus CreateTable(const std::string& name, const TableLayout& layout, const platform::FileEnv* env) {
  if (layout.fields.size() > static_cast<size_t>(kMaxFields)) return kDamagedTable;
  // Starts at 1 for the deletion byte: widths 10 and 5 make 16.
  int64_t record_length = 1;
  for (const FieldDescriptor& field : layout.fields) record_length += field.length;
  if (record_length > kMaxRecordLength) return kDamagedTable;
  // At most 32 + 127 * 32 + 1 = 4097 bytes: the header length always fits 16 bits.
  const auto header_length = static_cast<uint16_t>(kHeaderSize + kDescriptorSize * layout.fields.size() + 1);
  if (platform::LargestFreeBlock() < header_length + 1u) return kNoMemory;
  const std::vector<uint8_t> image = TableImage(layout, header_length, static_cast<uint16_t>(record_length));

  platform::File file;
  DbStatus status = platform::CreateFile(name, file, env);
  if (status != kOk) return status;
  status = WriteFrom(file, image);
  // The file is closed even after a failed write, whose status then wins; after a good write, a
  // failed close is still reported.
  const DbStatus close_status = platform::CloseFile(file);
  if (status == kOk) status = close_status;
  return status;
}
