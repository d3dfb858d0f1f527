// Chainable byte filters that encode data on its way into an SDL_RWops
// stream, named after the PDF filters that decode their output. Each filter
// writes either into a stream or into the next filter, so Flate into ASCII85
// into a file is two objects:
//
//   FilterASCII85Decode text(file, false);
//   FilterFlateDecode flate(&text, false);
//   flate.Write(...);
//   flate.Finish();   // first the filter written to,
//   text.Finish();    // then the one it writes into
//
// The output is complete once each filter is finished; a destructor finishes
// a filter that was not. A filter never deletes the next filter, and a chain
// must be finished from the first filter to the last (finishing writes into
// the next one). Read decodes what the same kind of filter wrote, taking the
// encoded bytes from the stream or the next filter.
//
// Failures (a target that takes fewer bytes than given, a compressor error,
// malformed encoded input) are sticky: Failed() turns true, an SDL error text
// is set, Write returns 0 and Read stops.
#ifndef LUMORA_GRAPHICS_PDF_ENCODERS_H
#define LUMORA_GRAPHICS_PDF_ENCODERS_H

#include <SDL/SDL_rwops.h>
#include <zlib.h>

class LuRWopsFilter {
 public:
  LuRWopsFilter(LuRWopsFilter* next, bool close);
  LuRWopsFilter(SDL_RWops* stream, bool close);
  // Closes the stream when the close flag is set.
  virtual ~LuRWopsFilter();
  LuRWopsFilter(const LuRWopsFilter&) = delete;
  LuRWopsFilter& operator=(const LuRWopsFilter&) = delete;

  // Encodes size bytes; returns size, or 0 once the filter has failed.
  virtual unsigned int Write(const void* data, unsigned int size) = 0;
  // Decodes up to size bytes; returns the number produced (0 at the end).
  virtual unsigned int Read(void* data, unsigned int size) = 0;

  // Writes the final bytes and end markers, once; later writes are refused.
  // A filter only read from writes nothing. Returns false when any output
  // was lost.
  bool Finish();
  bool Failed() const { return mFailed; }

 protected:
  // Passes bytes to the stream or the next filter; a short transfer fails the
  // filter. Returns the number of bytes taken.
  unsigned int DoWrite(const void* data, unsigned int size);
  unsigned int DoRead(void* data, unsigned int size);
  // Reads one byte; false at the end of the input.
  bool ReadByte(unsigned char& c);
  // The filter's final bytes, written by Finish.
  virtual void WriteEnd() {}
  // Fails the filter with an SDL error text; returns false.
  bool Fail(const char* text);
  // Starts a Write: false when the filter has failed or is finished.
  bool BeginWrite();

  bool mClose;
  SDL_RWops* mStream;
  LuRWopsFilter* mNext;
  bool mFailed = false;
  bool mFinished = false;
  bool mWritten = false;
  bool mRead = false;
};

// Hexadecimal: two lower-case digits a byte, a line break after every 256
// bytes, ">\n" at the end.
class FilterASCIIHexDecode : public LuRWopsFilter {
 public:
  FilterASCIIHexDecode(LuRWopsFilter* next, bool close) : LuRWopsFilter(next, close) {}
  FilterASCIIHexDecode(SDL_RWops* stream, bool close) : LuRWopsFilter(stream, close) {}
  ~FilterASCIIHexDecode() override;
  unsigned int Write(const void* data, unsigned int size) override;
  unsigned int Read(void* data, unsigned int size) override;

 protected:
  void WriteEnd() override;

 private:
  unsigned char mCount = 0;  // bytes since the last line break, modulo 256
  bool mEnded = false;
};

// ASCII base-85: "z" for a zero group, line breaks after groups once a line
// holds more than 44 characters, "~>\n" at the end.
class FilterASCII85Decode : public LuRWopsFilter {
 public:
  FilterASCII85Decode(LuRWopsFilter* next, bool close) : LuRWopsFilter(next, close) {}
  FilterASCII85Decode(SDL_RWops* stream, bool close) : LuRWopsFilter(stream, close) {}
  ~FilterASCII85Decode() override;
  unsigned int Write(const void* data, unsigned int size) override;
  unsigned int Read(void* data, unsigned int size) override;

 protected:
  void WriteEnd() override;

 private:
  bool DecodeGroup(bool final);

  unsigned char mGroup[4] = {};  // encoding: bytes waiting; decoding: bytes ready
  int mGroupLength = 0;
  int mGroupUsed = 0;            // decoding: bytes of mGroup already returned
  unsigned char mChars[5] = {};  // decoding: characters of the current group
  int mCharCount = 0;
  int mColumn = 0;
  bool mEnded = false;
};

// zlib (RFC 1950) compression at the default level. A filter that was never
// written to emits nothing.
class FilterFlateDecode : public LuRWopsFilter {
 public:
  FilterFlateDecode(LuRWopsFilter* next, bool close) : LuRWopsFilter(next, close) {}
  FilterFlateDecode(SDL_RWops* stream, bool close) : LuRWopsFilter(stream, close) {}
  ~FilterFlateDecode() override;
  unsigned int Write(const void* data, unsigned int size) override;
  unsigned int Read(void* data, unsigned int size) override;

 protected:
  void WriteEnd() override;

 private:
  unsigned char* mOut = nullptr;
  unsigned char* mIn = nullptr;
  z_stream mZ{};
  bool mStarted = false;  // deflating
  bool mInflating = false;
  bool mEnded = false;  // decoding: the compressed data ended
  bool mInputEnded = false;
};

// LZW with 9- to 12-bit codes, most significant bit first, code 256 clears
// the table and 257 ends the data (PDF's LZWDecode with EarlyChange 1).
class FilterLZWDecode : public LuRWopsFilter {
 public:
  FilterLZWDecode(LuRWopsFilter* next, bool close) : LuRWopsFilter(next, close) { Reset(); }
  FilterLZWDecode(SDL_RWops* stream, bool close) : LuRWopsFilter(stream, close) { Reset(); }
  ~FilterLZWDecode() override;
  unsigned int Write(const void* data, unsigned int size) override;
  unsigned int Read(void* data, unsigned int size) override;

 protected:
  void WriteEnd() override;

 private:
  static const int kHashSize = 5003;
  void Reset();
  void Emit(unsigned int code);
  void Flush();
  bool ReadCode(unsigned int& code);

  bool mFirst = true;
  unsigned int mPrefix = 0;
  unsigned short mHashPrefix[kHashSize];
  unsigned char mHashByte[kHashSize];
  unsigned short mHashCode[kHashSize];
  unsigned int mNextCode = 258;
  Uint32 mBits = 0;
  int mPending = 0;
  int mWidth = 9;
  unsigned char mOutput[256];
  unsigned int mOutputLength = 0;

  // Decoding state: the string table, the string being returned and the
  // previous code (-1 after a clear).
  struct Entry {
    unsigned short prefix;
    unsigned short length;
    unsigned char suffix;
    unsigned char first;
  };
  Entry* mTable = nullptr;
  unsigned char* mString = nullptr;
  unsigned int mStringLength = 0;
  unsigned int mStringUsed = 0;
  int mPrevious = -1;
  bool mEnded = false;
};

#endif
