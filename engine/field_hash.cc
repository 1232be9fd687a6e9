// The eight field-name hash methods. The open tries all of them and keeps the one
// with the fewest collisions for the table's own names.
#include "engine/field_hash.h"

#include <array>

namespace {

constexpr int kNameLimit = 10;
constexpr int kSlotModulus = 127;
constexpr std::array<int32_t, kNameLimit> kWeightsA = {47, 43, 37, 23, 19, 17, 13, 11, 7, 5};
constexpr std::array<int32_t, kNameLimit> kWeightsB = {5, 7, 11, 13, 17, 19, 23, 37, 43, 47};

// The name padded with NUL bytes to ten characters.
using PaddedName = std::array<uint8_t, kNameLimit>;

PaddedName Padded(std::string_view name) {
  PaddedName bytes{};
  for (size_t i = 0; i < name.size(); ++i) bytes[i] = static_cast<uint8_t>(name[i]);
  return bytes;
}

uint16_t Word16(const PaddedName& b, int first) {  // characters first, first + 1 (0-based)
  return static_cast<uint16_t>(b[first] | (b[first + 1] << 8));
}

uint32_t Word32(const PaddedName& b, int first) {
  return static_cast<uint32_t>(b[first]) | (static_cast<uint32_t>(b[first + 1]) << 8) |
         (static_cast<uint32_t>(b[first + 2]) << 16) | (static_cast<uint32_t>(b[first + 3]) << 24);
}

// A signed 16-bit value widened to 32 bits, as the sums of methods 3 and 4 take it.
uint32_t SignExtended(uint16_t word) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(word))); }

int32_t WordSum(const PaddedName& b) {  // method 1
  uint32_t sum = 0;
  for (int first = 0; first < kNameLimit; first += 2) sum += Word16(b, first);
  return static_cast<int16_t>(static_cast<uint16_t>(sum));
}

int32_t LongSum(const PaddedName& b, int long_a, int long_b, int word) {  // methods 3 and 4
  uint32_t sum = Word32(b, long_a) + Word32(b, long_b) + SignExtended(Word16(b, word));
  return static_cast<int32_t>(sum);
}

template <typename Term>
int32_t SumOver(std::string_view name, Term term) {  // methods 2 and 5 to 8
  int32_t sum = 0;
  for (size_t i = 0; i < name.size(); ++i) sum += term(static_cast<uint8_t>(name[i]), static_cast<int>(i));
  return sum;
}

}  // namespace

int16_t FieldNameHash(int method, std::string_view name) {
  name = name.substr(0, kNameLimit);
  const PaddedName bytes = Padded(name);
  int32_t sum = 0;
  switch (method) {
    case 1: sum = WordSum(bytes); break;
    case 2: sum = SumOver(name, [](int32_t c, int i) { return (10 - i) * (c - 47); }); break;
    case 3: sum = LongSum(bytes, 0, 4, 8); break;
    case 4: sum = LongSum(bytes, 0, 6, 4); break;
    case 5: sum = SumOver(name, [](int32_t c, int i) { return (c - 47) * kWeightsA[i]; }); break;
    case 6: sum = SumOver(name, [](int32_t c, int i) { return (c - 47) * kWeightsB[i]; }); break;
    case 7: sum = SumOver(name, [](int32_t c, int i) { return c + kWeightsA[i]; }); break;
    case 8: sum = SumOver(name, [](int32_t c, int i) { return c * kWeightsA[i]; }); break;
    default: return 0;
  }
  return static_cast<int16_t>(sum % kSlotModulus);  // truncating: the sign of the sum
}
