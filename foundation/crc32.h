// LuCRC32: the standard CRC-32 of zlib, PNG and Ethernet (reflected, polynomial
// 0x04C11DB7, initial value 0xFFFFFFFF, final complement) over a 256-entry
// table held in the object. Call Init once before GetCRC32; a filled object
// may be read from any thread.
#ifndef LUMORA_FOUNDATION_CRC32_H
#define LUMORA_FOUNDATION_CRC32_H

#include <cstdint>

class LuCRC32 {
 public:
  // Fills the lookup table.
  void Init();
  // The CRC-32 of length bytes at data (0 for no bytes).
  uint32_t GetCRC32(const void* data, unsigned length) const;
  // The low `bits` bits of value in reverse order; higher bits are dropped.
  static uint32_t Reflect(uint32_t value, unsigned char bits);

 private:
  uint32_t mTable[256] = {};
};

#endif
