// Lustring: the byte string of the framework (single-byte text, ISO 8859-1).
//
// The buffer is allocated lazily; c_str() never returns null. Search
// functions return Lustring::kNotFound (-1, all bits set) when nothing is
// found. Lustring::kRest (134217727) passed as a count means "the whole rest
// of the string"; any larger count is accepted as well.
#ifndef LUMORA_FOUNDATION_LUSTRING_H
#define LUMORA_FOUNDATION_LUSTRING_H

#include <cstdint>

class Lustring {
 public:
  static constexpr unsigned long kRest = 134217727;   // 2^27 - 1
  static constexpr unsigned kNotFound = 0xFFFFFFFFu;  // -1

  Lustring() : mBuffer(nullptr), mAllocated(0), mLength(0) {}
  // Copies s up to its NUL or up to n characters. A null s gives an empty
  // string without a buffer; a non-null s always allocates.
  Lustring(const char* s, unsigned long n = kRest);
  // Substring constructor; with the defaults it is the copy constructor.
  Lustring(const Lustring& s, unsigned long pos = 0, unsigned long n = kRest);
  ~Lustring();

  Lustring& operator=(const char* s);
  Lustring& operator=(const Lustring& s);

  unsigned length() const { return mLength; }
  bool empty() const { return mLength == 0; }
  unsigned capacity() const { return mAllocated ? mAllocated - 1 : 0; }
  void reserve(unsigned long n);
  void resize(unsigned long n);

  char& operator[](unsigned i);
  char operator[](unsigned i) const { return c_str()[i]; }
  const char* c_str() const;

  void erase(unsigned long pos, unsigned long n);
  void insert(unsigned long pos, unsigned long n, char c);
  void insert(unsigned long pos, const char* s);
  void insert(unsigned long pos, const char* s, unsigned long n);

  Lustring& operator+=(const char* s);
  Lustring& operator+=(const Lustring& s);
  Lustring& operator+=(char c);
  Lustring& operator+=(int v);
  Lustring operator+(const Lustring& s) const;
  Lustring substr(unsigned long pos, unsigned long n = kRest) const;

  bool operator==(const Lustring& s) const;
  bool operator!=(const Lustring& s) const { return !(*this == s); }
  bool operator==(const char* s) const;
  bool operator!=(const char* s) const { return !(*this == s); }

  // First index >= from where s occurs, or kNotFound.
  unsigned find(const char* s, unsigned long from = 0) const;
  // Largest index < min(length, before) where s occurs, or kNotFound.
  unsigned rfind(const char* s, unsigned long before = kRest) const;
  // Decimal integer at index pos (atoi rules, saturated to the int range as
  // LuTextToInt reads); 0 when pos >= length.
  long ToLong(unsigned long pos = 0) const;

 private:
  // The buffer may be created inside const members (c_str).
  mutable char* mBuffer;
  mutable uint32_t mAllocated;
  uint32_t mLength;

  void Reserve(unsigned long n) const;
  void Append(const char* s, unsigned long n);
  void InsertBytes(unsigned long pos, const char* s, unsigned long n);
};

// Appends v formatted with "%d".
Lustring& operator<<(Lustring& s, int v);
// Appends v formatted with "%.3f", with up to two trailing zeros removed
// (1.500 -> 1.5, 2.000 -> 2.0, 0.125 unchanged).
Lustring& operator<<(Lustring& s, float v);

#endif
