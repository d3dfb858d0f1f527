/*
 * Checks base64 coding, the SCRAM-SHA-1 exchange and the PLAIN message against fixed strings,
 * without a server. A SCRAM exchange runs on one object in a fixed order: Start gives the client's
 * first message, Answer turns the server's challenge into the final message, and Verify checks the
 * server's signature. Refusal shows as an empty answer or false.
 */
#include "messaging/jabber_sasl.h"

#include <gtest/gtest.h>

#include <string>

#include "messaging/jabber_client.h"

namespace {

TEST(JabberBase64, EncodesAndDecodesTheStandardVectors) {
  const char* const cases[][2] = {{"", ""},
                                  {"f", "Zg=="},
                                  {"fo", "Zm8="},
                                  {"foo", "Zm9v"},
                                  {"foob", "Zm9vYg=="},
                                  {"fooba", "Zm9vYmE="},
                                  {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    std::string plain = c[0];
    EXPECT_EQ(Lustring(c[1]), LuJabberClient::Base64(reinterpret_cast<const unsigned char*>(plain.data()),
                                                     static_cast<int>(plain.size())));
    unsigned char out[16];
    int n = LuJabberClient::Base64(out, sizeof out, c[1]);
    EXPECT_EQ(plain, std::string(reinterpret_cast<char*>(out), n));
  }
}

TEST(JabberBase64, DecodingSkipsStrangersAndStopsAtTheEndOfTheBuffer) {
  unsigned char out[8];
  int n = LuJabberClient::Base64(out, sizeof out, "Zm9v\r\nYmFy*");
  EXPECT_EQ("foobar", std::string(reinterpret_cast<char*>(out), n));
  // The text holds six bytes; with room for two, the result is the number written, 2, not the
  // number needed.
  EXPECT_EQ(2, LuJabberClient::Base64(out, 2, "Zm9vYmFy"));
  EXPECT_EQ(0, LuJabberClient::Base64(out, sizeof out, "===="));
}

// The example exchange of RFC 5802, section 5.
TEST(JabberScram, ComputesTheExampleExchange) {
  // The third argument fixes the client's nonce; with a drawn one the proof could not be compared
  // with a constant.
  LuScramSha1 scram("user", "pencil", "fyko+d2lbbFgONRv9qkxdawL");
  EXPECT_EQ(Lustring("n,,n=user,r=fyko+d2lbbFgONRv9qkxdawL"), scram.Start());
  Lustring final = scram.Answer("r=fyko+d2lbbFgONRv9qkxdawL3rfcNHYJY1ZVvWVs7j,s=QSXCR+Q6sek8bf92,i=4096");
  // "biws" is base64 for "n,,", the header that opened the first message.
  EXPECT_EQ(Lustring("c=biws,r=fyko+d2lbbFgONRv9qkxdawL3rfcNHYJY1ZVvWVs7j,p=v0X8v3Bz2T0CJGbJQyF0X+HI4Ts="), final);
  EXPECT_TRUE(scram.Verify("v=rmF9pqV8S7suAoZWja4dJRkFsKQ="));
  EXPECT_FALSE(scram.Verify("v=smF9pqV8S7suAoZWja4dJRkFsKQ="));
  EXPECT_FALSE(scram.Verify("v=AAAAAAAAAAAAAAAAAAAAAAAAAAA="));
}

TEST(JabberScram, RefusesBadServerMessages) {
  const char* const bad[] = {
      "",
      "r=someoneelse,s=QSXCR+Q6sek8bf92,i=4096",                    // nonce not ours
      "r=fyko+d2lbbFgONRv9qkxdawL,s=QSXCR+Q6sek8bf92,i=4096",       // nonce not extended
      "r=fyko+d2lbbFgONRv9qkxdawLx,i=4096",                         // no salt
      "r=fyko+d2lbbFgONRv9qkxdawLx,s=QSXCR+Q6sek8bf92,i=0",         // no rounds
      "r=fyko+d2lbbFgONRv9qkxdawLx,s=QSXCR+Q6sek8bf92,i=99999999",  // too many rounds
      "r=fyko+d2lbbFgONRv9qkxdawLx,s=QSXCR+Q6sek8bf92,i=12a",
      "m=ext,r=fyko+d2lbbFgONRv9qkxdawLx,s=QSXCR+Q6sek8bf92,i=4096",
  };
  for (const char* message : bad) {
    LuScramSha1 scram("user", "pencil", "fyko+d2lbbFgONRv9qkxdawL");
    scram.Start();
    EXPECT_TRUE(scram.Answer(message).empty()) << message;
    // The signature that suits the good exchange must fail here, as no challenge was accepted.
    EXPECT_FALSE(scram.Verify("v=rmF9pqV8S7suAoZWja4dJRkFsKQ="));
  }
}

TEST(JabberScram, EscapesTheUserNameAndDrawsFreshNonces) {
  LuScramSha1 a("a=b,c", "x"), b("a=b,c", "x");
  Lustring first = a.Start();
  // A comma separates SCRAM fields and "=" starts an escape, so "a=b,c" travels as "a=3Db=2Cc".
  EXPECT_EQ(0u, first.find("n,,n=a=3Db=2Cc,r="));
  EXPECT_NE(first, b.Start());
}

TEST(JabberSasl, PlainMessageHoldsUserAndPassword) {
  // The 16 characters decode to 12 bytes: a zero, "user", a zero, "pencil". The empty part before
  // the first zero is the authorization identity.
  EXPECT_EQ(Lustring("AHVzZXIAcGVuY2ls"), LuSaslPlain("user", "pencil"));
  Lustring secret = "pencil";
  LuWipe(secret);
  EXPECT_TRUE(secret.empty());
}

}  // namespace
