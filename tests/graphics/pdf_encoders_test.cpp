/*
 * Checks the filters that encode on Write and decode on Read, by themselves and chained. Encode
 * builds one filter over a memory stream, feeds it in pieces and lets its destructor write the
 * ending; Decode runs the same kind of filter the other way and reports the bytes with the failure
 * flag. The tests compare exact output, round trips, damaged input, and what happens when the
 * target stream refuses data. In a chain, the filter nearest the stream has to be built first and
 * finished last.
 */
#include "graphics/pdf_encoders.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "support/memory_stream.h"

namespace {

// Taking ints lets a test list 0xFF or 0 without narrowing errors, and appending one char at a
// time keeps embedded zero bytes.
std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s += static_cast<char>(b);
  return s;
}

// Repeatable, compressible text. The step of 5 has no common factor with the 64 characters of
// words, so it visits all of them, and i / 113 shifts the phase so that the output does not simply
// repeat every 64 bytes.
std::string Text(size_t n) {
  std::string words = "stream encoders for pdf data, flate into ascii85 into the file; ";
  std::string s;
  for (size_t i = 0; i < n; ++i) s += words[(i * 5 + i / 113) % words.size()];
  return s;
}

// Repeatable bytes that hardly compress. The unsigned arithmetic wraps modulo 2^32, and the top
// byte is taken because the low bits of such a generator repeat after short periods.
std::string Noise(size_t n) {
  std::string s(n, '\0');
  Uint32 x = 987654321u;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    s[i] = static_cast<char>(x >> 24);
  }
  return s;
}

enum Kind { kHex, kA85, kFlate, kLZW };

std::unique_ptr<LuRWopsFilter> Make(Kind kind, SDL_RWops* rw, bool close) {
  switch (kind) {
    case kHex:
      return std::make_unique<FilterASCIIHexDecode>(rw, close);
    case kA85:
      return std::make_unique<FilterASCII85Decode>(rw, close);
    case kFlate:
      return std::make_unique<FilterFlateDecode>(rw, close);
    default:
      return std::make_unique<FilterLZWDecode>(rw, close);
  }
}

// Encodes with one filter over a memory stream, in pieces of the given size.
std::string Encode(Kind kind, const std::string& in, size_t piece = 1000) {
  MemoryStreamData data;
  SDL_RWops* rw = MemoryStream(data);
  {
    // The inner scope matters: nothing here calls Finish, so pending bytes and the end marker
    // reach the stream when the filter is destroyed. That must happen before the stream is closed
    // and its text is read.
    std::unique_ptr<LuRWopsFilter> f = Make(kind, rw, false);
    for (size_t i = 0; i < in.size(); i += piece) {
      // The last piece may be shorter. Empty input never enters the loop, so what comes out then
      // is purely the filter's ending.
      unsigned n = static_cast<unsigned>(std::min(piece, in.size() - i));
      EXPECT_EQ(f->Write(in.data() + i, n), n);
    }
  }
  SDL_RWclose(rw);
  return data.Text();
}

struct Decoded {
  std::string bytes;
  bool failed;
};

Decoded Decode(Kind kind, const std::string& in, unsigned piece = 777) {
  MemoryStreamData data(in);
  SDL_RWops* rw = MemoryStream(data);
  Decoded out;
  {
    // Passing true hands the stream to the filter, whose destructor closes it; the check on
    // data.closed after the scope relies on this.
    std::unique_ptr<LuRWopsFilter> f = Make(kind, rw, true);
    std::vector<char> buf(piece);
    unsigned n;
    while ((n = f->Read(buf.data(), piece)) > 0) out.bytes.append(buf.data(), n);
    // Read returns 0 both at the end of the data and after an error, so the flag tells the two
    // apart. It has to be fetched while the filter still exists.
    out.failed = f->Failed();
  }
  EXPECT_TRUE(data.closed);
  // Decoding never writes into the stream it reads.
  EXPECT_EQ(data.Text(), in);
  return out;
}

TEST(ASCII85Encoder, WritesTheDocumentedForms) {
  EXPECT_EQ(Encode(kA85, Bytes({0, 0, 0, 0})), "z~>\n");
  // The value 1 has the base-85 digits 0 0 0 0 1, and digit d is written as character 33 + d,
  // which gives four '!' and one '"'.
  EXPECT_EQ(Encode(kA85, Bytes({0, 0, 0, 1})), "!!!!\"~>\n");
  // A partial group of n bytes gives n + 1 characters, and a zero in it is not shortened to z.
  EXPECT_EQ(Encode(kA85, Bytes({0})), "!!~>\n");
  EXPECT_EQ(Encode(kA85, ""), "~>\n");
  EXPECT_EQ(Encode(kA85, "Man is distinguished"), "9jqo^BlbD-BleB1DJ+*+F(f,q~>\n");
  EXPECT_EQ(Encode(kA85, Bytes({0xFF, 0xFF, 0xFF, 0xFF})), "s8W-!~>\n");
  // Nine groups of five characters make a line of 45; zero groups count one.
  std::string lines = Encode(kA85, std::string(36, 'a') + std::string(4, '\0') + "bbbb");
  EXPECT_EQ(lines.find('\n'), 45u);
  // Position 45 holds the line break, so the rest starts at 46: z for the four zeros, five
  // characters for "bbbb", then the end marker.
  EXPECT_EQ(lines.substr(46), "z@U`eU~>\n");
}

TEST(HexEncoder, WritesTwoDigitsAByteAndBreaksAfter256) {
  EXPECT_EQ(Encode(kHex, Bytes({0x00, 0xAB, 0x7F})), "00ab7f>\n");
  EXPECT_EQ(Encode(kHex, ""), ">\n");
  std::string all(256, '\0');
  for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
  std::string out = Encode(kHex, all, 100);
  // 256 bytes give 512 digits, one line break after the last of them, and the closing ">\n": 515
  // characters.
  ASSERT_EQ(out.size(), 512u + 1 + 2);
  EXPECT_EQ(out.substr(0, 6), "000102");
  EXPECT_EQ(out.substr(510), "ff\n>\n");
}

TEST(FlateEncoder, WritesZlibDataAndNothingWhenUnused) {
  // With no Write there is not even a zlib header in the output.
  EXPECT_EQ(Encode(kFlate, ""), "");
  std::string plain = Text(50000);
  std::string z = Encode(kFlate, plain, 333);
  ASSERT_GT(z.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(z[0]), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(z[1]), 0x9C);
  // The ten spare bytes let a result that is slightly too long show up as a wrong length or text
  // instead of a full buffer.
  std::vector<Bytef> out(plain.size() + 10);
  uLongf length = out.size();
  ASSERT_EQ(uncompress(out.data(), &length, reinterpret_cast<const Bytef*>(z.data()), z.size()), Z_OK);
  EXPECT_EQ(std::string(out.begin(), out.begin() + length), plain);
}

TEST(LZWEncoder, WritesTheWellKnownExampleAndAnEmptyStream) {
  // "-----A---B" gives the codes 256 45 258 258 41 259 42 257; they fill
  // nine bytes exactly, and the last byte of pending bits is then a zero.
  EXPECT_EQ(Encode(kLZW, "-----A---B"), Bytes({0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01, 0x00}));
  // In nine-bit codes this is 256, 65, 257: 100000000 001000001 100000001. The 27 bits are padded
  // with zeros to four bytes, 80 10 60 20.
  EXPECT_EQ(Encode(kLZW, "A"), Bytes({0x80, 0x10, 0x60, 0x20}));
  EXPECT_EQ(Encode(kLZW, ""), Bytes({0x80, 0x40, 0x40}));
}

TEST(Decoders, ReadBackWhatTheEncodersWrote) {
  // The nine-byte input makes two whole zero groups and a partial group in ASCII85. The three long
  // ones range from repetitive to nearly incompressible.
  const std::string inputs[] = {"",          "x",          Bytes({0, 0, 0, 0, 0, 0, 0, 0, 1}),
                                Text(70000), Noise(30000), std::string(20000, 'a')};
  for (Kind kind : {kHex, kA85, kFlate, kLZW}) {
    for (const std::string& in : inputs) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << in.size() << " bytes");
      for (size_t piece : {size_t(1), size_t(4096)}) {
        // Writing byte by byte is limited to the short inputs; here the three long ones are
        // skipped.
        if (piece == 1 && in.size() > 10000) continue;
        Decoded d = Decode(kind, Encode(kind, in, piece), piece == 1 ? 3 : 1000);
        EXPECT_FALSE(d.failed);
        // Comparing inside EXPECT_TRUE keeps a failure from printing up to 70000 bytes.
        EXPECT_TRUE(d.bytes == in);
      }
    }
  }
}

TEST(LZWDecoder, ReadsBackEveryLengthAroundTheCodeWidthChanges) {
  // The end code follows the last code at the width the decoder expects
  // after its last table entry, wherever the data ends.
  std::string text = Noise(1200) + Text(3000);
  // Table entries start at 258 and noise rarely repeats a pair, so nearly every byte adds one. The
  // nine-bit codes therefore run out after some 250 bytes, which is why the lengths start at 200
  // and then grow by one.
  for (size_t n = 200; n <= text.size(); n += 1) {
    std::string in = text.substr(0, n);
    Decoded d = Decode(kLZW, Encode(kLZW, in));
    ASSERT_FALSE(d.failed) << n;
    ASSERT_EQ(d.bytes, in) << n;
  }
}

// Whitespace is skipped even between '~' and '>', and what follows the marker is ignored. A
// missing marker is no error. An odd last hex digit counts as the high half, so "414>" ends with
// 0x40, '@'.
TEST(Decoders, ReadWhitespaceAndEndMarkersByTheRules) {
  struct Case {
    Kind kind;
    std::string in, out;
  } const cases[] = {
      {kA85, "9jqo^ Blb\nD-\tBleB1DJ+*+F(f,q~>", "Man is distinguished"},
      {kA85, "z z", std::string(8, '\0')},
      {kA85, "9jqo^BlbD-BleB1DJ+*+F(f,q", "Man is distinguished"},  // no end marker
      {kA85, "9jqo^~ >trailing", "Man "},
      {kA85, "s8W-!", Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
      {kA85, "!!~>", Bytes({0})},
      {kA85, "~>", ""},
      {kHex, "41 42\n4a4B>", "ABJK"},
      {kHex, "414>", "A@"},
      {kHex, "41", "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    Decoded d = Decode(c.kind, c.in, 5);
    EXPECT_FALSE(d.failed);
    EXPECT_EQ(d.bytes, c.out);
  }
}

// Groups completed before the fault must still be delivered, and the failure flag must be set. As
// "s8W-!" stands for 2^32 - 1, raising its last character by one gives the first value that does
// not fit.
TEST(Decoders, StopWithAnErrorOnMalformedInput) {
  std::string z = Encode(kFlate, Text(5000));
  std::string truncatedZ = z.substr(0, z.size() / 2);
  std::string badZ = z;
  badZ[10] = static_cast<char>(badZ[10] ^ 0x55);
  badZ[11] = static_cast<char>(badZ[11] ^ 0x55);
  // The second byte has the preset dictionary bit set and the header checksum holds (0x78BB is a
  // multiple of 31). The header is thus valid but asks for a dictionary that the decoder does not
  // have.
  std::string dictZ = Bytes({0x78, 0xBB, 0, 0, 0, 1});
  struct Case {
    Kind kind;
    std::string in;
    std::string good;  // the bytes decoded before the fault
  } const cases[] = {
      {kA85, "9jqo^{BlbD", "Man "},  // a character outside the alphabet
      {kA85, "9jqo^Bz", "Man "},     // z inside a group
      {kA85, "9jqo^B~>", "Man "},    // one character alone at the end
      {kA85, "9jqo^B", "Man "},      // the same without the end marker
      {kA85, "s8W-\"", ""},          // 2^32
      {kA85, "uuuuu", ""},           // far above 2^32 - 1
      {kA85, "uu~>", ""},            // a partial group above it
      {kA85, "9jqo^~x", "Man "},     // a broken end marker
      {kHex, "41g2", "A"},
      {kHex, "4x", ""},
      {kLZW, Bytes({0x80, 0x4B, 0x00}), ""},         // clear, then code 300 with an empty table
      {kLZW, Bytes({0x81, 0x00, 0x00}), ""},         // code 258 first, with no clear before it
      {kLZW, Bytes({0x80, 0x10, 0x7F, 0xFF}), "A"},  // code beyond the next free one
      {kFlate, truncatedZ, ""},
      {kFlate, badZ, ""},
      {kFlate, dictZ, ""},
      {kFlate, "plain text", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " input " << c.in.substr(0, 12));
    Decoded d = Decode(c.kind, c.in, 3);
    EXPECT_TRUE(d.failed);
    // How much zlib hands out before it notices the damage is not fixed, so the test just requires
    // less than the full 5000 bytes.
    if (c.kind == kFlate) {
      EXPECT_LT(d.bytes.size(), 5000u);
    } else {
      EXPECT_EQ(d.bytes, c.good);
    }
  }
}

TEST(Decoders, KeepDecodedBytesForTheNextCall) {
  MemoryStreamData data(std::string("9jqo^BlbD-~>"));
  SDL_RWops* rw = MemoryStream(data);
  FilterASCII85Decode f(rw, true);
  char buf[8] = {};
  // The first group decodes to the four bytes "Man ". Three are returned, and the space has to
  // wait inside the filter to become the first byte of the next Read.
  EXPECT_EQ(f.Read(buf, 3), 3u);
  EXPECT_EQ(std::string(buf, 3), "Man");
  EXPECT_EQ(f.Read(buf, 8), 5u);
  EXPECT_EQ(std::string(buf, 5), " is d");
  EXPECT_EQ(f.Read(buf, 8), 0u);
}

TEST(FilterChain, FlateIntoASCII85IntoAStreamAndBack) {
  std::string plain = Text(40000) + Noise(5000);
  MemoryStreamData file;
  SDL_RWops* rw = MemoryStream(file);
  {
    // Declared before flate so that it is destroyed after it; flate holds a pointer to it.
    FilterASCII85Decode text(rw, false);
    FilterFlateDecode flate(&text, false);
    for (size_t i = 0; i < plain.size(); i += 999)
      EXPECT_EQ(flate.Write(plain.data() + i, std::min<size_t>(999, plain.size() - i)),
                std::min<size_t>(999, plain.size() - i));
    // The order matters: flate pushes its last compressed bytes into text, and only then may text
    // write its end marker.
    EXPECT_TRUE(flate.Finish());
    EXPECT_TRUE(text.Finish());
    EXPECT_EQ(flate.Write("x", 1), 0u);  // finished filters take nothing more
  }
  SDL_RWclose(rw);
  std::string encoded = file.Text();
  ASSERT_GE(encoded.size(), 3u);
  EXPECT_EQ(encoded.substr(encoded.size() - 3), "~>\n");
  for (char c : encoded) ASSERT_TRUE(c == '\n' || (c >= '!' && c <= 'u') || c == 'z' || c == '~' || c == '>');

  MemoryStreamData in(encoded);
  SDL_RWops* source = MemoryStream(in);
  FilterASCII85Decode text(source, true);
  FilterFlateDecode flate(&text, false);
  std::string back;
  char buf[1000];
  unsigned n;
  while ((n = flate.Read(buf, sizeof buf)) > 0) back.append(buf, n);
  EXPECT_FALSE(flate.Failed());
  EXPECT_TRUE(back == plain);
}

TEST(FilterChain, CloseFlagClosesOnlyAStream) {
  MemoryStreamData a, b;
  SDL_RWops* kept = MemoryStream(b);
  {
    FilterASCIIHexDecode closing(MemoryStream(a), true);
    FilterASCIIHexDecode keeping(kept, false);
    // The flag is true, but the target is another filter, a local object with its own lifetime, so
    // nothing may be closed through it. Destruction runs in reverse order, so this filter's last
    // codes still reach the open one below.
    FilterLZWDecode onFilter(&closing, true);
    onFilter.Write("abc", 3);
  }
  EXPECT_TRUE(a.closed);
  EXPECT_FALSE(b.closed);
  // Nothing was written through keeping, yet its destructor still added the end marker to the open
  // stream.
  EXPECT_EQ(b.Text(), ">\n");
  SDL_RWclose(kept);
}

TEST(FilterChain, FailingTargetsAreReported) {
  for (Kind kind : {kHex, kA85, kFlate, kLZW}) {
    SCOPED_TRACE(kind);
    MemoryStreamData data;
    data.writeLimit = 10;
    SDL_RWops* rw = MemoryStream(data);
    std::unique_ptr<LuRWopsFilter> f = Make(kind, rw, true);
    std::string noise = Noise(20000);
    unsigned taken = f->Write(noise.data(), noise.size());
    // zlib may hold the compressed bytes back and accept the whole Write, in which case the
    // failure first shows in Finish. The other kinds pass their output on during Write and must
    // refuse at once.
    if (kind == kFlate && taken) {
      EXPECT_FALSE(f->Finish());  // the compressed data only leaves at the end
    } else {
      EXPECT_EQ(taken, 0u);
    }
    EXPECT_TRUE(f->Failed());
    EXPECT_EQ(f->Write("a", 1), 0u);
    EXPECT_FALSE(f->Finish());
  }
  // A filter with neither stream nor next filter loses what it is given.
  FilterASCIIHexDecode nowhere(static_cast<SDL_RWops*>(nullptr), false);
  EXPECT_EQ(nowhere.Write("a", 1), 0u);
  EXPECT_TRUE(nowhere.Failed());
}

}  // namespace
