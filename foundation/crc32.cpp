#include "foundation/crc32.h"

namespace {

const uint32_t kPolynomial = 0x04C11DB7u;

}  // namespace

void LuCRC32::Init() {
  // The table is built for the unreflected polynomial and reflected into the
  // LSB-first order in which GetCRC32 consumes the bytes.
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = Reflect(i, 8) << 24;
    for (int k = 0; k < 8; ++k) r = (r << 1) ^ ((r & 0x80000000u) ? kPolynomial : 0);
    mTable[i] = Reflect(r, 32);
  }
}

uint32_t LuCRC32::GetCRC32(const void* data, unsigned length) const {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned k = 0; k < length; ++k) c = (c >> 8) ^ mTable[(c & 0xFF) ^ p[k]];
  return ~c;
}

uint32_t LuCRC32::Reflect(uint32_t value, unsigned char bits) {
  uint32_t r = 0;
  for (unsigned k = 0; k < bits && k < 32; ++k) {
    unsigned target = bits - 1u - k;  // beyond bit 31 for widths over 32: dropped
    if ((value & (1u << k)) && target < 32) r |= 1u << target;
  }
  return r;
}
