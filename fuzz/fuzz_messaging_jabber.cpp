// Stanzas from an XMPP server are outside bytes: the client's stream
// framing, login steps and packet routing (roster, presences, rooms, chats,
// queries) must take any of them without faults. The client runs on a
// session without a socket; the first byte chooses whether the input
// arrives during the login or after it, and where it is cut in two.
#include <cstddef>
#include <cstdint>
#include <string>

#include "messaging/jabber_chat.h"
#include "messaging/jabber_client.h"

namespace {

class FuzzChat : public LuJabberChat {
 public:
  using LuJabberChat::LuJabberChat;
  void Receive(const Lustring& body) override { mLength += body.length(); }
  using LuJabberChat::Receive;
  unsigned mLength = 0;
};

class FuzzClient : public LuJabberClient {
 public:
  LuJabberChat* CreateChat(const Lustring& jid, const Lustring& body, const Lustring& thread) override {
    return new FuzzChat(this, jid, body, thread);
  }
};

const char kHeader[] =
    "<stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams' id='s1' "
    "from='localhost' version='1.0'>";
const char kLoggedIn[] =
    "<stream:features/><iq type='result' id='auth'/>"
    "<iq type='result' id='roster'><query xmlns='jabber:iq:roster'>"
    "<item jid='friend@localhost' subscription='both'/></query></iq>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  bool login = data[0] & 1;
  size_t cut = 1 + (size - 1) * (data[0] >> 1) / 127;
  FuzzClient client;
  client.SetStanzaLimit(64 * 1024);
  client.ConnectDetached("me", "localhost", "desk");
  std::string preface = kHeader;
  if (!login) preface += kLoggedIn;
  client.ReceiveData(preface.data(), preface.size());
  LuRefCountPtr<LuJabberGroupChat> room(new LuJabberGroupChat(&client, "lobby", "me"));
  LuRefCountPtr<LuJabberChat> chat(new FuzzChat(&client, "friend@localhost", "", "t1"));
  client.RegisterChat(chat.get());
  const char* text = reinterpret_cast<const char*>(data);
  client.ReceiveData(text + 1, cut - 1);
  client.ReceiveData(text + cut, size - cut);
  client.TakeSentData();
  return 0;
}
