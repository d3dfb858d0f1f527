/*
 * Stream filters for hexadecimal, ASCII85, Flate and LZW data: despite the class names, Write
 * encodes and Read decodes. A filter passes its result to, or takes its input from, an SDL stream
 * or another filter through DoWrite and DoRead, so filters can be chained. Partial groups, pending
 * bits and zlib buffers live between calls, which lets a caller cut the data anywhere. Finish
 * writes what is still held plus the end marker, once, so a filter must be finished before the one
 * it writes to. The first error sticks, and later writes return 0.
 */
#include "graphics/pdf_encoders.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const unsigned int kBlock = 4096;

bool IsPdfWhiteSpace(unsigned char c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

}  // namespace

// ---------------------------------------------------------------- root

LuRWopsFilter::LuRWopsFilter(LuRWopsFilter* next, bool close) : mClose(close), mStream(nullptr), mNext(next) {}

LuRWopsFilter::LuRWopsFilter(SDL_RWops* stream, bool close) : mClose(close), mStream(stream), mNext(nullptr) {}

// Closes only a stream, and only when asked to; a next filter is neither finished nor deleted
// here. End data must be out by now, so the derived destructors call Finish themselves.
LuRWopsFilter::~LuRWopsFilter() {
  if (mClose && mStream) SDL_RWclose(mStream);
}

// Runs the end step at most once; later calls only report whether anything has failed. A filter
// that was neither read nor written still runs it, so an unused hex filter writes its lone marker.
bool LuRWopsFilter::Finish() {
  if (!mFinished) {
    mFinished = true;
    // A decoder has nothing to end; writing end markers would land in the
    // stream it reads from.
    if (!mFailed && !(mRead && !mWritten)) WriteEnd();
  }
  return !mFailed;
}

// Keeps the text of the first error, since later ones are mostly its consequences. The result is
// false so that callers can return it directly.
bool LuRWopsFilter::Fail(const char* text) {
  if (!mFailed) SDL_SetError("%s", text);
  mFailed = true;
  return false;
}

bool LuRWopsFilter::BeginWrite() {
  mWritten = true;
  if (mFinished) return Fail("Error writing to a finished filter");
  return !mFailed;
}

// A short write makes the filter failed, because the encoders do not keep the unsent rest and
// could not resume. With neither a stream nor a next filter, nothing is taken and this fails too.
unsigned int LuRWopsFilter::DoWrite(const void* data, unsigned int size) {
  if (size == 0) return 0;
  unsigned int done = 0;
  if (mStream) {
    int r = SDL_RWwrite(mStream, data, 1, static_cast<int>(size));
    done = r > 0 ? static_cast<unsigned int>(r) : 0;
  } else if (mNext) {
    done = mNext->Write(data, size);
  }
  if (done != size) Fail("Error writing to datastream");
  return done;
}

// Returns 0 for the end of the data and for a read error alike, without failing the filter; each
// decoder decides whether ending there is allowed.
unsigned int LuRWopsFilter::DoRead(void* data, unsigned int size) {
  mRead = true;
  if (size == 0) return 0;
  if (mStream) {
    int r = SDL_RWread(mStream, data, 1, static_cast<int>(size));
    return r > 0 ? static_cast<unsigned int>(r) : 0;
  }
  if (mNext) return mNext->Read(data, size);
  return 0;
}

bool LuRWopsFilter::ReadByte(unsigned char& c) { return DoRead(&c, 1) == 1; }

// ---------------------------------------------------------------- hex

FilterASCIIHexDecode::~FilterASCIIHexDecode() { Finish(); }

unsigned int FilterASCIIHexDecode::Write(const void* data, unsigned int size) {
  if (!BeginWrite()) return 0;
  static const char kDigits[] = "0123456789abcdef";
  const unsigned char* in = static_cast<const unsigned char*>(data);
  char out[2 * 1024 + 8];
  unsigned int n = 0;
  for (unsigned int i = 0; i < size; ++i) {
    out[n++] = kDigits[in[i] >> 4];
    out[n++] = kDigits[in[i] & 15];
    // The count is kept between calls, so the line breaks do not depend on how the caller cuts the
    // data.
    if (++mCount == 0) out[n++] = '\n';
    // One turn adds at most three characters, so the 8 spare bytes cover what goes past 2048
    // before this check.
    if (n >= 2 * 1024) {
      if (DoWrite(out, n) != n) return 0;
      n = 0;
    }
  }
  if (n && DoWrite(out, n) != n) return 0;
  return size;
}

void FilterASCIIHexDecode::WriteEnd() { DoWrite(">\n", 2); }

unsigned int FilterASCIIHexDecode::Read(void* data, unsigned int size) {
  unsigned char* out = static_cast<unsigned char*>(data);
  unsigned int produced = 0;
  // The half-read byte can be local: the loop stops for a full buffer only after a whole pair, so
  // no digit is lost between calls.
  int high = -1;
  while (produced < size && !mEnded && !mFailed) {
    unsigned char c;
    int digit;
    if (!ReadByte(c) || c == '>') {
      // The end: an odd last digit stands for digit and 0.
      mEnded = true;
      // For example, "7>" gives the byte 0x70. The loop condition guarantees room for it.
      if (high >= 0) out[produced++] = static_cast<unsigned char>(high << 4);
      high = -1;
      break;
    }
    if (IsPdfWhiteSpace(c)) continue;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else {
      Fail("Error invalid hexadecimal data");
      break;
    }
    if (high < 0) {
      high = digit;
    } else {
      out[produced++] = static_cast<unsigned char>((high << 4) | digit);
      high = -1;
    }
  }
  return produced;
}

// ---------------------------------------------------------------- ASCII85

FilterASCII85Decode::~FilterASCII85Decode() { Finish(); }

namespace {

// The five base-85 digits of v, most significant first, each plus '!'.
void Base85(Uint32 v, char out[5]) {
  // Remainders come out least significant first, hence the backward loop. The bytes of "Man " make
  // 1298230816, whose digits 24, 73, 80, 78, 61 become "9jqo^".
  for (int i = 4; i >= 0; --i) {
    out[i] = static_cast<char>(v % 85 + '!');
    v /= 85;
  }
}

}  // namespace

unsigned int FilterASCII85Decode::Write(const void* data, unsigned int size) {
  if (!BeginWrite()) return 0;
  const unsigned char* in = static_cast<const unsigned char*>(data);
  char out[1024];
  unsigned int n = 0;
  for (unsigned int i = 0; i < size; ++i) {
    // Up to three bytes wait in mGroup for the next Write or for WriteEnd.
    mGroup[mGroupLength++] = in[i];
    if (mGroupLength < 4) continue;
    mGroupLength = 0;
    Uint32 v = (Uint32(mGroup[0]) << 24) | (Uint32(mGroup[1]) << 16) | (Uint32(mGroup[2]) << 8) | mGroup[3];
    // Four zero bytes shorten to one 'z'. This holds for full groups only; WriteEnd writes a
    // partial group of zeros in digits.
    if (v == 0) {
      out[n++] = 'z';
      mColumn += 1;
    } else {
      Base85(v, out + n);
      n += 5;
      mColumn += 5;
    }
    // Checked after whole groups, so a line ends with 45 to 49 characters.
    if (mColumn > 44) {
      out[n++] = '\n';
      mColumn = 0;
    }
    if (n > sizeof(out) - 8) {
      if (DoWrite(out, n) != n) return 0;
      n = 0;
    }
  }
  if (n && DoWrite(out, n) != n) return 0;
  return size;
}

void FilterASCII85Decode::WriteEnd() {
  char out[8];
  unsigned int n = 0;
  if (mGroupLength > 0) {
    // The k bytes left are filled up with zeros and only the first k + 1 digits are kept. One byte
    // 77 gives the digits 24, 63, 13, 47, 77, of which 24 and 63 are written; the end marker
    // overwrites the others.
    for (int i = mGroupLength; i < 4; ++i) mGroup[i] = 0;
    Uint32 v = (Uint32(mGroup[0]) << 24) | (Uint32(mGroup[1]) << 16) | (Uint32(mGroup[2]) << 8) | mGroup[3];
    Base85(v, out);
    n = static_cast<unsigned int>(mGroupLength) + 1;
    mGroupLength = 0;
  }
  memcpy(out + n, "~>\n", 3);
  DoWrite(out, n + 3);
}

// Turns the collected characters into bytes. A final group of k characters
// (2 to 4) is completed with 'u' and gives k - 1 bytes; one character alone
// and a value above 2^32 - 1 are errors.
bool FilterASCII85Decode::DecodeGroup(bool final) {
  int k = mCharCount;
  mCharCount = 0;
  if (k == 0) return true;
  if (k == 1 || (k < 5 && !final)) return Fail("Error invalid ASCII85 data");
  // Five digits can reach 85^5 - 1 = 4437053124, more than 32 bits hold, so the sum needs 64 bits
  // for the range check to work.
  Uint64 v = 0;
  // Filling with the highest digit makes up for the digits the encoder cut off. The digits 24 and
  // 63 followed by three 84s give 1292118999, whose top byte is 77 again.
  for (int i = 0; i < 5; ++i) v = v * 85 + ((i < k ? mChars[i] : 'u') - '!');
  if (v > 0xFFFFFFFFull) return Fail("Error invalid ASCII85 data");
  for (int i = 0; i < 4; ++i) mGroup[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
  mGroupLength = k - 1;
  mGroupUsed = 0;
  return true;
}

unsigned int FilterASCII85Decode::Read(void* data, unsigned int size) {
  unsigned char* out = static_cast<unsigned char*>(data);
  unsigned int produced = 0;
  while (produced < size) {
    // Decoded bytes go out before the end and failure checks below, so a last group, or one larger
    // than the caller's buffer, is still delivered.
    if (mGroupUsed < mGroupLength) {
      out[produced++] = mGroup[mGroupUsed++];
      continue;
    }
    mGroupUsed = mGroupLength = 0;
    if (mEnded || mFailed) break;
    unsigned char c;
    if (!ReadByte(c)) {
      // The data ended without its end marker: take what is there.
      mEnded = true;
      DecodeGroup(true);
      continue;
    }
    if (IsPdfWhiteSpace(c)) continue;
    if (c == '~') {
      unsigned char d = 0;
      while (ReadByte(d) && IsPdfWhiteSpace(d)) {}
      mEnded = true;
      // Data that stops after the tilde also lands here, as d then holds no '>'.
      if (d != '>') {
        Fail("Error invalid ASCII85 data");
        break;
      }
      DecodeGroup(true);
    } else if (c == 'z') {
      // 'z' stands for a whole group, so it may not appear among the characters of another.
      if (mCharCount != 0) {
        Fail("Error invalid ASCII85 data");
        break;
      }
      memset(mGroup, 0, 4);
      mGroupLength = 4;
    } else if (c >= '!' && c <= 'u') {
      mChars[mCharCount++] = c;
      if (mCharCount == 5 && !DecodeGroup(false)) break;
    } else {
      Fail("Error invalid ASCII85 data");
      break;
    }
  }
  return produced;
}

// ---------------------------------------------------------------- Flate

FilterFlateDecode::~FilterFlateDecode() {
  // Must come first: the end step still needs mZ and mOut, which are released below.
  Finish();
  if (mStarted) deflateEnd(&mZ);
  if (mInflating) inflateEnd(&mZ);
  free(mOut);
  free(mIn);
}

unsigned int FilterFlateDecode::Write(const void* data, unsigned int size) {
  if (!BeginWrite()) return 0;
  if (!mStarted) {
    mOut = static_cast<unsigned char*>(malloc(kBlock));
    mIn = static_cast<unsigned char*>(malloc(kBlock));
    memset(&mZ, 0, sizeof(mZ));
    if (!mOut || !mIn || deflateInit(&mZ, Z_DEFAULT_COMPRESSION) != Z_OK) {
      Fail("Error starting compression");
      return 0;
    }
    mStarted = true;
  }
  mZ.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  mZ.avail_in = size;
  // Each turn offers a fresh output block until the input is used up. Often no output appears,
  // because deflate holds data back until later calls or WriteEnd.
  while (mZ.avail_in > 0) {
    mZ.next_out = mOut;
    mZ.avail_out = kBlock;
    int r = deflate(&mZ, Z_NO_FLUSH);
    unsigned int have = kBlock - mZ.avail_out;
    if (have && DoWrite(mOut, have) != have) return 0;
    if (r != Z_OK) {
      Fail("Error compressing data");
      return 0;
    }
  }
  return size;
}

void FilterFlateDecode::WriteEnd() {
  // A filter that was never written to leaves no bytes at all; Read accepts such empty input as an
  // empty result.
  if (!mStarted) return;
  for (;;) {
    mZ.next_in = nullptr;
    mZ.avail_in = 0;
    mZ.next_out = mOut;
    mZ.avail_out = kBlock;
    // Z_OK here means the block filled up before the end, so the loop sends it and asks again
    // until Z_STREAM_END.
    int r = deflate(&mZ, Z_FINISH);
    unsigned int have = kBlock - mZ.avail_out;
    if (have && DoWrite(mOut, have) != have) break;
    if (r == Z_STREAM_END) break;
    if (r != Z_OK) {
      Fail("Error compressing data");
      break;
    }
  }
  deflateEnd(&mZ);
  // Cleared together with the pointers so that the destructor does not end the stream or free the
  // buffers again.
  mStarted = false;
  free(mOut);
  free(mIn);
  mOut = mIn = nullptr;
}

unsigned int FilterFlateDecode::Read(void* data, unsigned int size) {
  mRead = true;
  if (mStarted || mEnded || mFailed || size == 0) return 0;
  if (!mInflating) {
    mIn = static_cast<unsigned char*>(malloc(kBlock));
    memset(&mZ, 0, sizeof(mZ));
    if (!mIn || inflateInit(&mZ) != Z_OK) {
      Fail("Error starting decompression");
      return 0;
    }
    mInflating = true;
  }
  mZ.next_out = static_cast<Bytef*>(data);
  mZ.avail_out = size;
  while (mZ.avail_out > 0) {
    if (mZ.avail_in == 0 && !mInputEnded) {
      // Input is taken in blocks, so the source may be read beyond the end of the compressed data,
      // unlike in the decoders that go byte by byte.
      unsigned int got = DoRead(mIn, kBlock);
      if (got == 0) mInputEnded = true;
      mZ.next_in = mIn;
      mZ.avail_in = got;
    }
    int r = inflate(&mZ, Z_NO_FLUSH);
    if (r == Z_STREAM_END) {
      mEnded = true;
      break;
    }
    if (r == Z_BUF_ERROR && mZ.avail_in == 0 && !mInputEnded) continue;
    if (r == Z_BUF_ERROR && mZ.total_in == 0) {
      // No input at all, as a Flate encoder that was never written leaves.
      mEnded = true;
      break;
    }
    if (r != Z_OK) {
      Fail(r == Z_BUF_ERROR ? "Error compressed data ends early" : "Error invalid compressed data");
      break;
    }
  }
  // Bytes decoded before an error or the end are still returned.
  return size - mZ.avail_out;
}

// ---------------------------------------------------------------- LZW

FilterLZWDecode::~FilterLZWDecode() {
  Finish();
  delete[] mTable;
  delete[] mString;
}

void FilterLZWDecode::Reset() {
  // Every byte 0xFF makes each prefix 0xFFFF, the mark of a free slot; real prefixes are codes
  // below 4096.
  memset(mHashPrefix, 0xFF, sizeof(mHashPrefix));
  memset(mHashByte, 0, sizeof(mHashByte));
  memset(mHashCode, 0, sizeof(mHashCode));
}

// Appends the code at the current width, highest bit first, and sends out whole bytes. Only the
// low mPending bits of mBits still count; older ones are cut off by the cast. The width grows
// after writing, so it applies from the next code on.
void FilterLZWDecode::Emit(unsigned int code) {
  mBits = (mBits << mWidth) + code;
  mPending += mWidth;
  while (mPending >= 8) {
    mOutput[mOutputLength++] = static_cast<unsigned char>(mBits >> (mPending - 8));
    mPending -= 8;
    if (mOutputLength == sizeof(mOutput)) Flush();
  }
  if (mNextCode >= (1u << mWidth) && mWidth < 12) ++mWidth;
}

void FilterLZWDecode::Flush() {
  if (mOutputLength && !mFailed) DoWrite(mOutput, mOutputLength);
  mOutputLength = 0;
}

// Extends the current string, held as its code in mPrefix, by one byte at a time for as long as
// the table knows the result. "AAA" sends the clear code and 65, makes 258 for "AA", and leaves
// 258 in mPrefix for WriteEnd.
unsigned int FilterLZWDecode::Write(const void* data, unsigned int size) {
  if (!BeginWrite()) return 0;
  const unsigned char* in = static_cast<const unsigned char*>(data);
  for (unsigned int i = 0; i < size; ++i) {
    unsigned int c = in[i];
    if (mFirst) {
      mFirst = false;
      mNextCode = 258;
      mWidth = 9;
      mPrefix = c;
      Emit(256);
      continue;
    }
    int h = static_cast<int>(c * 16 + mPrefix);
    if (h > kHashSize - 1) h -= kHashSize;
    bool found = false;
    if (mHashPrefix[h] != 0xFFFF) {
      if (mHashPrefix[h] == mPrefix && mHashByte[h] == c) {
        found = true;
      } else {
        // The probe step depends on the slot. Slot 0 needs its own step, since kHashSize would
        // lead back to slot 0 forever.
        int step = h == 0 ? 1 : kHashSize - h;
        for (;;) {
          h -= step;
          if (h < 0) h += kHashSize;
          if (mHashPrefix[h] == 0xFFFF) break;
          if (mHashPrefix[h] == mPrefix && mHashByte[h] == c) {
            found = true;
            break;
          }
        }
      }
    }
    if (found) {
      mPrefix = mHashCode[h];
      continue;
    }
    if (mNextCode < 4096) {
      mHashPrefix[h] = static_cast<unsigned short>(mPrefix);
      mHashByte[h] = static_cast<unsigned char>(c);
      // The entry is counted before Emit so that the width check there sees it: once 511 is
      // assigned, this code still has 9 bits and the next has 10.
      mHashCode[h] = static_cast<unsigned short>(mNextCode++);
      Emit(mPrefix);
    } else {
      Emit(mPrefix);
      Reset();
      // The clear code goes out at the old width, so the width may drop to 9 only afterwards.
      Emit(256);
      mNextCode = 258;
      mWidth = 9;
    }
    mPrefix = c;
  }
  Flush();
  return mFailed ? 0 : size;
}

void FilterLZWDecode::WriteEnd() {
  if (mFirst) {
    // Nothing was written: a clear code and the end code make valid empty
    // data.
    mFirst = false;
    Emit(256);
  } else {
    Emit(mPrefix);
    // The decoder adds a table entry for this last code, which may take it
    // to the next code width; the end code must be written at that width.
    if (mNextCode + 1 >= (1u << mWidth) && mWidth < 12 && mNextCode < 4096) ++mWidth;
  }
  Emit(257);
  // Fills the last byte with zero bits. With no bits pending at the start, the single byte 65
  // becomes the 9-bit codes 256, 65, 257, written as 80 10 60 20 in hexadecimal.
  mOutput[mOutputLength++] = static_cast<unsigned char>(mPending ? mBits << (8 - mPending) : 0);
  mPending = 0;
  Flush();
}

// Fails when the data ends before a full code; Read treats that like the end code.
bool FilterLZWDecode::ReadCode(unsigned int& code) {
  while (mPending < mWidth) {
    unsigned char c;
    if (!ReadByte(c)) return false;
    mBits = (mBits << 8) | c;
    mPending += 8;
  }
  code = (mBits >> (mPending - mWidth)) & ((1u << mWidth) - 1);
  mPending -= mWidth;
  return true;
}

unsigned int FilterLZWDecode::Read(void* data, unsigned int size) {
  mRead = true;
  // Both directions share the bit buffer, code width and next code, so a filter that has written
  // cannot decode.
  if (mWritten) return 0;
  if (!mTable) {
    mTable = new Entry[4096];
    // Each of the 3838 codes from 258 to 4095 is at most one byte longer than an earlier string,
    // so no string exceeds 3839 bytes.
    mString = new unsigned char[4096];
    for (unsigned int i = 0; i < 256; ++i)
      mTable[i] = Entry{0, 1, static_cast<unsigned char>(i), static_cast<unsigned char>(i)};
    mNextCode = 258;
    mWidth = 9;
    mBits = 0;
    mPending = 0;
    mPrevious = -1;
  }
  unsigned char* out = static_cast<unsigned char*>(data);
  unsigned int produced = 0;
  while (produced < size) {
    if (mStringUsed < mStringLength) {
      unsigned int n = mStringLength - mStringUsed;
      if (n > size - produced) n = size - produced;
      memcpy(out + produced, mString + mStringUsed, n);
      produced += n;
      mStringUsed += n;
      continue;
    }
    if (mEnded || mFailed) break;
    unsigned int code;
    if (!ReadCode(code) || code == 257) {
      mEnded = true;
      break;
    }
    if (code == 256) {
      mNextCode = 258;
      mWidth = 9;
      mPrevious = -1;
      continue;
    }
    // The string for code (or, for the code about to be made, the previous
    // string and its own first byte).
    unsigned int known = code;
    if (mPrevious < 0) {
      // After a clear code the table holds single bytes only, so the first code must be one of
      // them.
      if (code > 255) {
        Fail("Error invalid LZW data");
        break;
      }
    } else if (code > mNextCode || (code == mNextCode && mNextCode >= 4096) || (code >= 256 && code < 258)) {
      Fail("Error invalid LZW data");
      break;
    }
    // The encoder may use a code right after making it, before the decoder has it. In 65, 258 the
    // second code is unknown here and becomes "A" plus its own first byte, "AA".
    if (code == mNextCode) known = static_cast<unsigned int>(mPrevious);
    unsigned int length = mTable[known].length;
    unsigned int p = known;
    // Entries link to their prefix and hold only their last byte, so the string is filled from its
    // end.
    for (unsigned int i = length; i-- > 0;) {
      mString[i] = mTable[p].suffix;
      p = mTable[p].prefix;
    }
    if (code == mNextCode) mString[length++] = mTable[known].first;
    mStringLength = length;
    mStringUsed = 0;
    // The first code after a clear has no predecessor and adds nothing; a full table stays as it
    // is until the next clear code.
    if (mPrevious >= 0 && mNextCode < 4096) {
      const Entry& prev = mTable[mPrevious];
      mTable[mNextCode] = Entry{static_cast<unsigned short>(mPrevious), static_cast<unsigned short>(prev.length + 1),
                                mString[0], prev.first};
      ++mNextCode;
    }
    // The decoder is one entry behind the encoder, hence the + 1: it changes to 10 bits at 511,
    // where the encoder stands at 512.
    if (mNextCode + 1 >= (1u << mWidth) && mWidth < 12) ++mWidth;
    mPrevious = static_cast<int>(code);
  }
  return produced;
}
