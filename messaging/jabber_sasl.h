// Login helpers of the XMPP client: Base64 (RFC 4648) and the client side of
// the SCRAM-SHA-1 exchange (RFC 5802) and of SASL PLAIN (RFC 4616).
// Plain functions and one value object; any thread may call them.
#ifndef LUMORA_MESSAGING_JABBER_SASL_H
#define LUMORA_MESSAGING_JABBER_SASL_H

#include "foundation/lustring.h"

// Standard Base64 with "=" padding.
Lustring LuBase64Encode(const unsigned char* data, int length);
// Decodes into out, stopping at "=", at the end of the text or when out is
// full; characters outside the alphabet are skipped. Returns the bytes
// written.
int LuBase64Decode(unsigned char* out, int size, const Lustring& text);

// Overwrites a string's bytes with zeros, then empties it.
void LuWipe(Lustring& secret);

// Fills data with bytes from the system's cryptographic generator; false
// when none could be had.
bool LuRandomBytes(unsigned char* data, int length);

// The SASL PLAIN message: NUL, the user, NUL, the password, in Base64.
Lustring LuSaslPlain(const Lustring& user, const Lustring& password);

// One SCRAM-SHA-1 exchange without channel binding. Start gives the first
// message, Answer checks the server's first message and gives the final one,
// Verify checks the server's signature in its final message. The keys are
// wiped when the object dies.
class LuScramSha1 {
 public:
  // nonce: the client's nonce; empty draws 24 random bytes.
  LuScramSha1(const Lustring& user, const Lustring& password, const Lustring& nonce = Lustring());
  ~LuScramSha1();
  LuScramSha1(const LuScramSha1&) = delete;
  LuScramSha1& operator=(const LuScramSha1&) = delete;

  // The client's first message, before Base64.
  Lustring Start();
  // The client's final message for the server's first one; empty when that
  // one is malformed, does not extend our nonce, or asks for more than
  // kMaxIterations rounds.
  Lustring Answer(const Lustring& serverFirst);
  // True when the server's final message carries the signature that only a
  // server knowing the password can make.
  bool Verify(const Lustring& serverFinal) const;

  // Rounds asked by a server beyond this are refused: the hashing runs on
  // the main thread.
  static constexpr unsigned kMaxIterations = 100000;

 private:
  Lustring mUser;
  Lustring mPassword;
  Lustring mNonce;
  Lustring mFirstBare;
  unsigned char mServerSignature[20];
  bool mAnswered;
};

#endif
