/*
 * Builds and checks the messages with which an XMPP client logs in, using GnuTLS for hashing and
 * random bytes. A SCRAM object is driven in the order Start, Answer, Verify: Start stores the text
 * that Answer signs, and Answer leaves the server signature that Verify expects. Refusals come
 * back as an empty string or false, without a reason. LuSaslPlain needs no such state and returns
 * its message already in Base64.
 */
#include "messaging/jabber_sasl.h"

#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>

#include <cstring>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The ranges must match the positions in kAlphabet, so 'a' is 26 and '0' is 52.
int AlphabetIndex(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The value of attribute "k=" in a SCRAM message (attributes separated by
// commas); found is false when it is absent.
Lustring ScramAttribute(const Lustring& message, char key, bool& found) {
  found = false;
  unsigned start = 0;
  while (start <= message.length()) {
    unsigned comma = message.find(",", start);
    unsigned end = comma == Lustring::kNotFound ? message.length() : comma;
    // The length test keeps both index reads inside the segment. Only the first "=" divides key
    // from value, so padding survives: key 's' in "r=abc,s=QQ==" gives "QQ==".
    if (end - start >= 2 && message[start] == key && message[start + 1] == '=') {
      found = true;
      return message.substr(start + 2, end - start - 2);
    }
    if (comma == Lustring::kNotFound) break;
    start = comma + 1;
  }
  return Lustring();
}

// A SASL name: "=" and "," are written "=3D" and "=2C".
Lustring SaslName(const Lustring& user) {
  Lustring out;
  for (unsigned i = 0; i < user.length(); ++i) {
    char c = user[i];
    if (c == '=') {
      out += "=3D";
    } else if (c == ',') {
      out += "=2C";
    } else {
      out += c;
    }
  }
  return out;
}

void Hmac(const unsigned char* key, size_t keyLength, const Lustring& text, unsigned char out[20]) {
  gnutls_hmac_fast(GNUTLS_MAC_SHA1, key, keyLength, text.c_str(), text.length(), out);
}

}  // namespace

Lustring LuBase64Encode(const unsigned char* data, int length) {
  Lustring out;
  if (!data || length <= 0) return out;
  out.reserve((static_cast<unsigned long>(length) + 2) / 3 * 4);
  for (int i = 0; i < length; i += 3) {
    // Three bytes form a 24-bit group, cut from the top into four 6-bit indices. A short last
    // group is filled with zero bits: the single byte 77 gives indices 19 and 16, hence "TQ==".
    unsigned v = data[i] << 16;
    int n = length - i;
    if (n > 1) v |= data[i + 1] << 8;
    if (n > 2) v |= data[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[v & 63] : '=';
  }
  return out;
}

int LuBase64Decode(unsigned char* out, int size, const Lustring& text) {
  int written = 0;
  unsigned bits = 0;
  int count = 0;
  for (unsigned i = 0; i < text.length() && written < size; ++i) {
    char c = text[i];
    if (c == '=') break;
    int v = AlphabetIndex(c);
    if (v < 0) continue;
    bits = (bits << 6) | static_cast<unsigned>(v);
    // count is the number of bits not yet written. For "TQ" bits reaches 19 * 64 + 16 = 1232 with
    // count 12; count drops to 4 and 1232 >> 4 = 77 is written. The 4 bits left over are dropped.
    count += 6;
    if (count >= 8) {
      count -= 8;
      out[written++] = static_cast<unsigned char>((bits >> count) & 0xFF);
    }
  }
  return written;
}

void LuWipe(Lustring& secret) {
  for (unsigned i = 0; i < secret.length(); ++i) secret[i] = 0;
  secret = "";
}

bool LuRandomBytes(unsigned char* data, int length) {
  return length <= 0 || gnutls_rnd(GNUTLS_RND_NONCE, data, static_cast<size_t>(length)) == 0;
}

Lustring LuSaslPlain(const Lustring& user, const Lustring& password) {
  // The two extra bytes are the NULs; they stand inside the message, so it is built with explicit
  // lengths.
  unsigned n = user.length() + password.length() + 2;
  unsigned char* message = new unsigned char[n];
  message[0] = 0;
  memcpy(message + 1, user.c_str(), user.length());
  message[1 + user.length()] = 0;
  memcpy(message + 2 + user.length(), password.c_str(), password.length());
  Lustring encoded = LuBase64Encode(message, static_cast<int>(n));
  memset(message, 0, n);
  delete[] message;
  return encoded;
}

LuScramSha1::LuScramSha1(const Lustring& user, const Lustring& password, const Lustring& nonce)
    : mUser(user), mPassword(password), mNonce(nonce), mAnswered(false) {
  memset(mServerSignature, 0, sizeof mServerSignature);
  if (mNonce.empty()) {
    unsigned char random[24];
    if (!LuRandomBytes(random, sizeof random)) memset(random, 0, sizeof random);
    // 24 bytes make 32 characters without padding, and the alphabet has no comma that could end
    // the r attribute.
    mNonce = LuBase64Encode(random, sizeof random);
  }
}

LuScramSha1::~LuScramSha1() {
  LuWipe(mPassword);
  memset(mServerSignature, 0, sizeof mServerSignature);
}

Lustring LuScramSha1::Start() {
  // Kept in a member because Answer signs these exact bytes; the "n,," prefixed on return is not
  // part of them.
  mFirstBare = "n=";
  mFirstBare += SaslName(mUser);
  mFirstBare += ",r=";
  mFirstBare += mNonce;
  return Lustring("n,,") + mFirstBare;
}

Lustring LuScramSha1::Answer(const Lustring& serverFirst) {
  // A refused Answer must not leave Verify accepting the signature of an earlier one.
  mAnswered = false;
  if (serverFirst.empty() || serverFirst[0] == 'm') return Lustring();  // unknown mandatory extension
  bool hasNonce, hasSalt, hasRounds;
  Lustring nonce = ScramAttribute(serverFirst, 'r', hasNonce);
  Lustring salt64 = ScramAttribute(serverFirst, 's', hasSalt);
  Lustring rounds = ScramAttribute(serverFirst, 'i', hasRounds);
  if (!hasNonce || !hasSalt || !hasRounds || mFirstBare.empty()) return Lustring();
  // The server's nonce must be ours plus at least one character, which ties its reply to this
  // exchange.
  if (nonce.length() <= mNonce.length() || nonce.substr(0, mNonce.length()) != mNonce) return Lustring();
  for (unsigned i = 0; i < rounds.length(); ++i) {
    if (rounds[i] < '0' || rounds[i] > '9') return Lustring();
  }
  // Seven digits cover the accepted range and keep the conversion from overflowing; "10000000" has
  // eight, becomes 0 and is refused below.
  long iterations = rounds.length() <= 7 ? rounds.ToLong() : 0;
  if (iterations < 1 || iterations > static_cast<long>(kMaxIterations)) return Lustring();
  unsigned char salt[256];
  int saltLength = LuBase64Decode(salt, sizeof salt, salt64);
  if (saltLength == 0) return Lustring();

  unsigned char salted[20], clientKey[20], storedKey[20], clientSignature[20], serverKey[20];
  gnutls_datum_t key = {reinterpret_cast<unsigned char*>(const_cast<char*>(mPassword.c_str())), mPassword.length()};
  gnutls_datum_t saltDatum = {salt, static_cast<unsigned>(saltLength)};
  if (gnutls_pbkdf2(GNUTLS_MAC_SHA1, &key, &saltDatum, static_cast<unsigned>(iterations), salted, sizeof salted) != 0) {
    return Lustring();
  }
  // "biws" is the Base64 form of the "n,," sent by Start, so the two must change together.
  Lustring withoutProof = "c=biws,r=";
  withoutProof += nonce;
  // serverFirst goes in exactly as received, since both sides must sign identical bytes.
  Lustring authMessage = mFirstBare + "," + serverFirst + "," + withoutProof;
  Hmac(salted, sizeof salted, "Client Key", clientKey);
  gnutls_hash_fast(GNUTLS_DIG_SHA1, clientKey, sizeof clientKey, storedKey);
  Hmac(storedKey, sizeof storedKey, authMessage, clientSignature);
  unsigned char proof[20];
  // A server holding storedKey can compute the same signature, XOR it off and hash the result to
  // check the client key.
  for (int i = 0; i < 20; ++i) proof[i] = clientKey[i] ^ clientSignature[i];
  Hmac(salted, sizeof salted, "Server Key", serverKey);
  // Computed now because Verify no longer has the password or the salted key.
  Hmac(serverKey, sizeof serverKey, authMessage, mServerSignature);
  mAnswered = true;

  Lustring final = withoutProof + ",p=" + LuBase64Encode(proof, sizeof proof);
  memset(salted, 0, sizeof salted);
  memset(clientKey, 0, sizeof clientKey);
  memset(storedKey, 0, sizeof storedKey);
  memset(serverKey, 0, sizeof serverKey);
  memset(proof, 0, sizeof proof);
  LuWipe(mPassword);  // not needed again
  return final;
}

bool LuScramSha1::Verify(const Lustring& serverFinal) const {
  if (!mAnswered) return false;
  bool found;
  Lustring v = ScramAttribute(serverFinal, 'v', found);
  if (!found) return false;
  // One byte more than a signature, so an overlong value decodes to 21 bytes and fails the length
  // test instead of being cut to 20.
  unsigned char signature[21];
  int n = LuBase64Decode(signature, sizeof signature, v);
  if (n != 20) return false;
  unsigned char diff = 0;
  // Gathering differences over all 20 bytes keeps the loop from ending early at the first
  // mismatch.
  for (int i = 0; i < 20; ++i) diff |= signature[i] ^ mServerSignature[i];
  return diff == 0;
}
