#include "report/csv_text.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "report/utf8_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kChunk = 16;

#if defined(__SSE2__)
// A bit for each of the 16 bytes that is no printable ASCII (32 to 126), or is `a` or `b`.
inline unsigned SpecialMask(__m128i x, char a, char b) {
  // Signed bytes: below 32 takes in the bytes from 128 on, which are negative.
  const __m128i special =
      _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(x, _mm_set1_epi8(32)), _mm_cmpeq_epi8(x, _mm_set1_epi8(127))),
                   _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(a)), _mm_cmpeq_epi8(x, _mm_set1_epi8(b))));
  return static_cast<unsigned>(_mm_movemask_epi8(special));
}
#endif

// How many of the 16 bytes at `p` are copied as they stand, counted from the first:
// printable ASCII (32 to 126) other than `a` and `b`.
inline unsigned PlainPrefix(const uint8_t* p, char a, char b) {
#if defined(__SSE2__)
  const unsigned mask = SpecialMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), a, b);
  return mask == 0 ? kChunk : static_cast<unsigned>(__builtin_ctz(mask));
#else
  for (unsigned i = 0; i < kChunk; ++i) {
    if (p[i] < 32 || p[i] >= 127 || p[i] == static_cast<uint8_t>(a) || p[i] == static_cast<uint8_t>(b)) return i;
  }
  return kChunk;
#endif
}

// The same for the `left` bytes at `p`, fewer than 16 perhaps: no byte past them is read.
inline unsigned PlainPrefixOf(const uint8_t* p, size_t left, char a, char b) {
  if (left >= kChunk) return PlainPrefix(p, a, b);
  uint8_t padded[kChunk];
  std::memset(padded, 'x', kChunk);
  std::memcpy(padded, p, left);
  const unsigned plain = PlainPrefix(padded, a, b);
  return plain < left ? plain : static_cast<unsigned>(left);
}

// The UTF-8 of each byte as the values converter gives it, worked out once.
struct Forms {
  char bytes[256][3];
  uint8_t length[256];
  Forms() {
    for (int c = 0; c < 256; ++c) {
      std::string text;
      const auto byte = static_cast<uint8_t>(c);
      AppendValueAsUtf8(text, std::span<const uint8_t>(&byte, 1));
      length[c] = static_cast<uint8_t>(text.size());
      std::memcpy(bytes[c], text.data(), text.size());
    }
  }
};
const Forms& TheForms() {
  static const Forms kForms;
  return kForms;
}

inline char* PutForm(char* at, const Forms& forms, uint8_t c) {
  std::memcpy(at, forms.bytes[c], 3);  // the room holds three bytes for each
  return at + forms.length[c];
}

// The plain bytes from `i` on copied (16 at a time: the room allows for it); answers
// how many.
inline unsigned CopyPlain(char*& at, std::span<const uint8_t> bytes, size_t i, char a, char b, bool bytes_follow) {
  const size_t left = bytes.size() - i;
  unsigned plain = 0;
  if (bytes_follow) {
    plain = PlainPrefix(bytes.data() + i, a, b);
    if (plain > left) plain = static_cast<unsigned>(left);
  } else {
    plain = PlainPrefixOf(bytes.data() + i, left, a, b);
  }
  if (left >= kChunk || bytes_follow) {
    std::memcpy(at, bytes.data() + i, kChunk);
  } else {
    std::memcpy(at, bytes.data() + i, plain);
  }
  at += plain;
  return plain;
}

}  // namespace

char* PutCsvValue(char* at, std::span<const uint8_t> value, bool bytes_follow) {
  const Forms& forms = TheForms();
  char* const start = at;
  bool quote = false, quote_in_it = false;
  for (size_t i = 0; i < value.size();) {
    i += CopyPlain(at, value, i, ',', '"', bytes_follow);
    if (i == value.size()) break;
    const uint8_t c = value[i++];
    quote = quote || c == ',' || c == '"' || c == '\r' || c == '\n';
    quote_in_it = quote_in_it || c == '"';
    at = PutForm(at, forms, c);
  }
  if (!quote) return at;
  if (!quote_in_it) {
    // A comma or a line end: the text moves over for the opening quote.
    std::memmove(start + 1, start, static_cast<size_t>(at - start));
    *start = '"';
    at[1] = '"';
    return at + 2;
  }
  // Seldom: written again, quoted, from the text converted above.
  const std::string text(start, at);
  at = start;
  *at++ = '"';
  for (char c : text) {
    if (c == '"') *at++ = '"';
    *at++ = c;
  }
  *at++ = '"';
  return at;
}

char* PutTrimmedCsvValue(char* at, std::span<const uint8_t> field) {
#if defined(__SSE2__)
  const size_t width = field.size();
  if (width == 0) return at;
  // Its end, the last byte neither blank nor NUL, found from the field's last chunk
  // back: most values end in a long run of blanks.
  size_t length = 0;
  for (size_t c = (width - 1) / kChunk * kChunk;; c -= kChunk) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field.data() + c));
    const unsigned valid = width - c >= kChunk ? 0xFFFFu : (1u << (width - c)) - 1;
    const __m128i padding = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_setzero_si128()));
    const unsigned content = ~static_cast<unsigned>(_mm_movemask_epi8(padding)) & valid;
    if (content != 0) {
      length = c + static_cast<size_t>(31 - __builtin_clz(content)) + 1;
      break;
    }
    if (c == 0) return at;
  }
  // Then copied sixteen bytes at a time up to it while its first byte that is more than
  // a copy is looked for. Commas apart: a value holding commas and nothing else to
  // convert is only quoted.
  bool special = false, commas = false;
  for (size_t c = 0; c < length; c += kChunk) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field.data() + c));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + c), x);
    const unsigned valid = length - c >= kChunk ? 0xFFFFu : (1u << (length - c)) - 1;
    special = special || (SpecialMask(x, '"', '"') & valid) != 0;
    commas = commas || (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(',')))) & valid) != 0;
  }
  if (special) return PutCsvValue(at, field.first(length), true);
  if (!commas) return at + length;
  std::memmove(at + 1, at, length);
  at[0] = '"';
  at[length + 1] = '"';
  return at + length + 2;
#else
  return PutCsvValue(at, TrimmedValue(field), true);
#endif
}

char* PutCsvMemo(char* at, std::span<const uint8_t> memo) {
  constexpr uint8_t kCarriageReturn = 13, kLineFeed = 10, kTab = 9, kSoftReturn = 141;
  const Forms& forms = TheForms();
  *at++ = '"';
  const size_t size = memo.size();
  for (size_t i = 0; i < size;) {
#if defined(__SSE2__)
    // Sixteen bytes at a time, read and written whole (the padding after the memo, the
    // room after the output), up to the next byte that is more than a copy.
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(memo.data() + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), x);
    const unsigned special = SpecialMask(x, '"', '"');
    const size_t plain = special == 0 ? kChunk : static_cast<size_t>(__builtin_ctz(special));
    if (plain >= size - i) {
      at += size - i;
      break;
    }
    at += plain;
    i += plain;
    if (plain == kChunk) continue;
#else
    i += CopyPlain(at, memo, i, '"', '"', false);
    if (i == size) break;
#endif
    const uint8_t c = memo[i++];
    const bool line_feed_next = i < size && memo[i] == kLineFeed;
    if (c == kCarriageReturn) {
      if (line_feed_next) ++i;
      *at++ = '\n';
    } else if (c == kSoftReturn && line_feed_next) {
      ++i;  // a line another editor wrapped reads on
    } else if (c == kLineFeed || c == kTab) {
      *at++ = static_cast<char>(c);
    } else if (c == '"') {
      *at++ = '"';
      *at++ = '"';
    } else {
      at = PutForm(at, forms, c);
    }
  }
  *at++ = '"';
  return at;
}
