/*
 * Implements a growable byte string on three fields: the buffer, its size in bytes including the
 * NUL, and the character count. Operations that lengthen the text go through Reserve, then copy
 * the bytes and restore the closing NUL. A string may have no buffer at all, which is possible
 * only at length zero, so code reading the buffer first checks the length or the pointer. Growth
 * replaces the buffer and invalidates pointers taken from c_str.
 */
#include "foundation/lustring.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/text_numbers.h"

namespace {
// Largest character count a string may hold; the allocated size (count plus
// the NUL, grown by half) must fit the 32-bit size field.
const unsigned long kMaxLength = 0x7FFFFFF0ul;
}  // namespace

// The count is tested before the character is read, so s needs no NUL when it holds at least n
// characters.
Lustring::Lustring(const char* s, unsigned long n) : mBuffer(nullptr), mAllocated(0), mLength(0) {
  if (!s) return;
  unsigned long count = 0;
  while (count < n && s[count]) ++count;
  Reserve(count);
  memcpy(mBuffer, s, count);
  mBuffer[count] = 0;
  mLength = static_cast<uint32_t>(count);
}

Lustring::Lustring(const Lustring& s, unsigned long pos, unsigned long n)
    : mBuffer(nullptr), mAllocated(0), mLength(0) {
  // Clamping start to the length keeps the subtraction below from wrapping. For "hello" with pos 3
  // and the default n, start is 3 and count 2, giving "lo"; a pos past the end gives an empty
  // string.
  unsigned long start = pos < s.mLength ? pos : s.mLength;
  unsigned long count = n;
  if (count > s.mLength - start) count = s.mLength - start;
  if (count == 0) return;
  Reserve(count);
  memcpy(mBuffer, s.mBuffer + start, count);
  mBuffer[count] = 0;
  mLength = static_cast<uint32_t>(count);
}

Lustring::~Lustring() { delete[] mBuffer; }

Lustring& Lustring::operator=(const char* s) {
  // Null releases the buffer, whereas assigning an empty Lustring keeps it for reuse.
  if (!s) {
    delete[] mBuffer;
    mBuffer = nullptr;
    mAllocated = 0;
    mLength = 0;
    return *this;
  }
  unsigned long n = strlen(s);
  if (mBuffer && s >= mBuffer && s < mBuffer + mAllocated) {
    // Assigning a piece of our own text: the buffer is big enough already.
    memmove(mBuffer, s, n + 1);
  } else {
    Reserve(n);
    memcpy(mBuffer, s, n + 1);
  }
  mLength = static_cast<uint32_t>(n);
  return *this;
}

Lustring& Lustring::operator=(const Lustring& s) {
  if (this == &s) return *this;
  if (s.mLength == 0) {
    if (mBuffer) mBuffer[0] = 0;
    mLength = 0;
    return *this;
  }
  Reserve(s.mLength);
  memcpy(mBuffer, s.mBuffer, s.mLength + 1);
  mLength = s.mLength;
  return *this;
}

// Makes room for n characters and the NUL, growing by about half so that repeated appends rarely
// reallocate. From 10 bytes g is 16: a request for 12 characters allocates 17 bytes, one for 30
// allocates 31. The new buffer is obtained before the old one is deleted, so a failed allocation
// leaves the string as it was.
void Lustring::Reserve(unsigned long n) const {
  if (n > kMaxLength) throw std::bad_alloc();
  if (n + 1 <= mAllocated) return;
  unsigned long a = mAllocated;
  unsigned long g = (3 * a + 3) / 2;
  unsigned long size = n < g ? g + 1 : n + 1;
  char* buffer = new char[size];
  if (mBuffer) {
    memcpy(buffer, mBuffer, a);
  } else {
    buffer[0] = 0;
  }
  delete[] mBuffer;
  mBuffer = buffer;
  mAllocated = static_cast<uint32_t>(size);
}

void Lustring::reserve(unsigned long n) { Reserve(n); }

// Added characters are zero bytes that count towards the length; shrinking only moves the NUL and
// keeps the allocation.
void Lustring::resize(unsigned long n) {
  if (n > mLength) {
    Reserve(n);
    memset(mBuffer + mLength, 0, n - mLength);
  }
  if (mBuffer) mBuffer[n] = 0;
  mLength = static_cast<uint32_t>(n);
}

char& Lustring::operator[](unsigned i) {
  // Gives an empty string a writable buffer. The index is not checked, so the caller must keep it
  // within the text.
  if (!mBuffer) Reserve(0);
  return mBuffer[i];
}

const char* Lustring::c_str() const {
  if (!mBuffer) {
    mBuffer = new char[1];
    mBuffer[0] = 0;
    mAllocated = 1;
  }
  return mBuffer;
}

void Lustring::erase(unsigned long pos, unsigned long n) {
  if (pos >= mLength) return;
  unsigned long count = mLength - pos;
  if (n < count) count = n;
  // The + 1 carries the NUL along. Erasing 2 characters at 1 from "abcdef" moves the four bytes of
  // "def" and its NUL down to index 1, giving "adef".
  memmove(mBuffer + pos, mBuffer + pos + count, mLength - pos - count + 1);
  mLength -= static_cast<uint32_t>(count);
}

// Inserts n bytes at pos, which may come from this string's own buffer. Reserve may replace that
// buffer, so such a source is remembered as an offset.
void Lustring::InsertBytes(unsigned long pos, const char* s, unsigned long n) {
  if (pos > mLength) pos = mLength;
  unsigned long offset = 0;
  bool own = mBuffer && s >= mBuffer && s < mBuffer + mAllocated;
  if (own) offset = s - mBuffer;
  Reserve(mLength + n);
  if (own) s = mBuffer + offset;  // the text may have moved
  memmove(mBuffer + pos + n, mBuffer + pos, mLength - pos + 1);
  // Only a source starting at or after pos has shifted. One starting before pos ends inside the
  // gap, which still holds its old bytes until the next memmove.
  if (own && s >= mBuffer + pos) s += n;  // it may have moved up as well
  memmove(mBuffer + pos, s, n);
  mLength += static_cast<uint32_t>(n);
}

void Lustring::insert(unsigned long pos, unsigned long n, char c) {
  if (pos > mLength) pos = mLength;
  Reserve(mLength + n);
  memmove(mBuffer + pos + n, mBuffer + pos, mLength - pos + 1);
  memset(mBuffer + pos, c, n);
  mLength += static_cast<uint32_t>(n);
}

void Lustring::insert(unsigned long pos, const char* s) {
  if (!s) return;
  InsertBytes(pos, s, strlen(s));
}

// All n bytes are copied without looking for a NUL, so s must have that many readable.
void Lustring::insert(unsigned long pos, const char* s, unsigned long n) {
  if (!s) return;
  InsertBytes(pos, s, n);
  mLength = static_cast<uint32_t>(strlen(mBuffer));
}

void Lustring::Append(const char* s, unsigned long n) { InsertBytes(mLength, s, n); }

Lustring& Lustring::operator+=(const char* s) {
  if (s) Append(s, strlen(s));
  return *this;
}

Lustring& Lustring::operator+=(const Lustring& s) {
  if (s.mLength) Append(s.mBuffer, s.mLength);
  return *this;
}

Lustring& Lustring::operator+=(char c) {
  Append(&c, 1);
  return *this;
}

Lustring& Lustring::operator+=(int v) {
  char text[16];
  int n = snprintf(text, sizeof text, "%d", v);
  Append(text, n);
  return *this;
}

Lustring Lustring::operator+(const Lustring& s) const {
  Lustring result(*this);
  result += s;
  return result;
}

Lustring Lustring::substr(unsigned long pos, unsigned long n) const { return Lustring(*this, pos, n); }

bool Lustring::operator==(const Lustring& s) const {
  // Equal lengths with no buffer here mean both are empty, so a string without a buffer equals an
  // allocated empty one.
  if (mLength != s.mLength) return false;
  if (!mBuffer) return true;
  return strcmp(mBuffer, s.mBuffer ? s.mBuffer : "") == 0;
}

bool Lustring::operator==(const char* s) const {
  if (!s) return false;
  if (mLength != strlen(s)) return false;
  if (!mBuffer) return true;
  return strcmp(mBuffer, s) == 0;
}

unsigned Lustring::find(const char* s, unsigned long from) const {
  if (!s || from > mLength) return kNotFound;
  size_t n = strlen(s);
  for (unsigned long i = from; i < mLength; ++i) {
    // strncmp stops at the NUL, so a search text longer than the remaining characters does not
    // read past the end.
    if (strncmp(mBuffer + i, s, n) == 0) return static_cast<unsigned>(i);
  }
  return kNotFound;
}

unsigned Lustring::rfind(const char* s, unsigned long before) const {
  if (!s) return kNotFound;
  unsigned long limit = before < mLength ? before : mLength;
  size_t n = strlen(s);
  // i stays one above the index tested, which lets an unsigned counter stop at 0. Only the start
  // of a match is limited by before: in "abcabc", searching "abc" before 4 finds index 3.
  for (unsigned long i = limit; i > 0; --i) {
    if (strncmp(mBuffer + i - 1, s, n) == 0) return static_cast<unsigned>(i - 1);
  }
  return kNotFound;
}

long Lustring::ToLong(unsigned long pos) const {
  if (pos >= mLength) return 0;
  return LuTextToInt(mBuffer + pos);
}

Lustring& operator<<(Lustring& s, int v) {
  s += v;
  return s;
}

Lustring& operator<<(Lustring& s, float v) {
  char text[64];
  int n = snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
  if (n < 0) return s;
  if (n >= static_cast<int>(sizeof text)) n = sizeof text - 1;
  // Stops after two zeros so that one decimal remains: "2.000" becomes "2.0".
  for (int k = 0; k < 2 && n > 0 && text[n - 1] == '0'; ++k) text[--n] = 0;
  s += text;
  return s;
}
