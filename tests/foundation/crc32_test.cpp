/*
 * Checks LuCRC32 against a well-known check value, against zlib's crc32 on seeded random data, and
 * its bit reversal by hand-worked cases. MakeCrc calls Init first, because an object must be set
 * up before GetCRC32 is used.
 */
#include "foundation/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

LuCRC32 MakeCrc() {
  LuCRC32 crc;
  crc.Init();
  return crc;
}

TEST(CRC32, KnownValues) {
  LuCRC32 crc = MakeCrc();
  EXPECT_EQ(crc.GetCRC32("123456789", 9), 0xCBF43926u);
  // With no input the starting and the final complement cancel out, leaving 0.
  EXPECT_EQ(crc.GetCRC32("", 0), 0u);
  EXPECT_EQ(crc.GetCRC32(nullptr, 0), 0u);
  const unsigned char one = 0x01, top = 0xFF;
  // Single bytes reach table entries 1 and 255 through the complements.
  EXPECT_EQ(crc.GetCRC32(&one, 1), static_cast<uint32_t>(crc32(0, &one, 1)));
  EXPECT_EQ(crc.GetCRC32(&top, 1), static_cast<uint32_t>(crc32(0, &top, 1)));
}

TEST(CRC32, AgreesWithZlibOnRandomData) {
  LuCRC32 crc = MakeCrc();
  std::mt19937 random(1234);
  // The lengths run from one byte to just past 65536, which would expose a 16-bit length counter.
  for (unsigned length : {1u, 2u, 3u, 7u, 64u, 255u, 1000u, 65537u}) {
    std::vector<unsigned char> bytes(length);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    EXPECT_EQ(crc.GetCRC32(bytes.data(), length), static_cast<uint32_t>(crc32(0, bytes.data(), length)))
        << "length " << length;
  }
}

TEST(CRC32, Reflect) {
  EXPECT_EQ(LuCRC32::Reflect(1, 8), 0x80u);
  // The low four bits 0011 are reversed to 1100.
  EXPECT_EQ(LuCRC32::Reflect(0x3, 4), 0xCu);
  EXPECT_EQ(LuCRC32::Reflect(0xF0, 4), 0u);  // higher bits dropped
  EXPECT_EQ(LuCRC32::Reflect(1, 32), 0x80000000u);
  EXPECT_EQ(LuCRC32::Reflect(0x12345678u, 32), 0x1E6A2C48u);
  EXPECT_EQ(LuCRC32::Reflect(0xFFu, 0), 0u);
}

}  // namespace
