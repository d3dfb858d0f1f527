// LuVariant: a value of one of four kinds (integer, float, date, text) read
// back as any of them. A date is one integer, year * 10000 + month * 100 +
// day; text is read year first ("2010-06-01", "2010/6/1") while GetString
// writes dates day first ("01-06-2010"). Only the field of the current kind
// means anything. Not shared between threads.
#ifndef LUMORA_FOUNDATION_VARIANT_H
#define LUMORA_FOUNDATION_VARIANT_H

class LuVariant {
 public:
  enum Kind { kNone = 0, kInteger = 1, kFloat = 2, kDate = 3, kText = 4 };

  LuVariant() {}
  LuVariant(const LuVariant& other);
  LuVariant& operator=(const LuVariant& other);
  virtual ~LuVariant();

  int GetKind() const { return mKind; }

  void SetInteger(int value);
  void SetFloat(float value);
  // Out-of-range parts become year 1901, month 1, day 1.
  void SetDate(int year, int month, int day);
  // Null makes the kind none.
  void SetString(const char* text);

  // The value as text; the pointer lives until the next call on this
  // variant. Numbers and dates are written into the variant's text buffer.
  const char* GetString();
  // Float values are truncated toward zero, saturating at the int range
  // (NaN gives 0); text is read as a decimal number, saturating likewise.
  int GetInteger() const;
  float GetFloat() const;
  // The value as a date (see the source for the clamping of each kind);
  // 0 for kind none. A float value is stored truncated as the integer value.
  int GetDate();

  // Replaces the text buffer by a new one of exactly n bytes (content lost).
  void Reserve(int n);

 private:
  int mInteger = 0;
  float mFloat = 0;
  int mDate = 0;
  char* mText = nullptr;  // owned
  int mCapacity = 0;
  int mKind = kNone;
};

#endif
