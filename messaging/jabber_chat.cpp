/*
 * Carries one-to-one and room conversations between a Jabber client and the listeners of its
 * chats. Outgoing text and nodes pass from a chat to the client, which sends them. Incoming
 * packets reach the client's handlers, which pick a chat by partner and thread, or a room by name,
 * and hand the parts to its Receive methods, which notify the outlets. The client's lists hold
 * counted references to registered chats, while a chat keeps a pointer back that Close clears
 * first. Rooms also keep a participant list, changed by presence packets.
 */
#include "messaging/jabber_chat.h"

#include <iksemel.h>

#include "messaging/jabber_client.h"
#include "messaging/jabber_sasl.h"

namespace {

Lustring Text(const char* s) { return Lustring(s ? s : ""); }

// A new element with the name and attributes (not the children) of x.
iks* ShallowCopy(iks* x) {
  // iks_new gives the copy its own memory and iks_insert_attrib duplicates the strings into it, so
  // the result outlives the packet x belongs to. The caller has to free it with iks_delete.
  // Attributes past kMaxAttributes are dropped.
  iks* copy = iks_new(iks_name(x));
  int n = 0;
  for (iks* a = iks_attrib(x); a && n < LuJabberParticipant::kMaxAttributes; a = iks_next(a), ++n) {
    iks_insert_attrib(copy, iks_name(a), iks_cdata(a));
  }
  return copy;
}

}  // namespace

// ---- one-to-one chats ----

LuJabberChat::LuJabberChat(LuJabberClient* client, const Lustring& jid, const Lustring& body, const Lustring& thread)
    : mClient(client), mJid(jid), mBody(body), mThread(thread) {
  if (!mClient) return;
  // A chat given a thread keeps it and is not registered here; OnMessageChat does that itself for
  // a thread the partner chose. The thread must be settled before the opening body goes out, since
  // the body is sent under it.
  if (mThread.empty()) mThread = mClient->RegisterChat(this);
  if (!mBody.empty()) mClient->Chat(mJid, mThread, mBody);
}

LuJabberChat::~LuJabberChat() { Close(); }

// A message without a body (only x elements) has nothing to show.
void LuJabberChat::Receive(const Lustring& body) {
  if (body.empty()) return;
  const char* text = body.c_str();
  mTextOutlet.Notify(&text, this);
}

void LuJabberChat::Receive(iks_struct* node) { mNodeOutlet.Notify(&node, this); }

void LuJabberChat::Send(const Lustring& body) {
  if (mClient && !body.empty()) mClient->Chat(mJid, mThread, body);
}

void LuJabberChat::Send(iks_struct* node) {
  if (mClient) mClient->Chat(mJid, mThread, node);
}

void LuJabberChat::Send(const Lustring& body, iks_struct* node) {
  if (mClient) mClient->Chat(mJid, mThread, body, node);
}

// Clearing mClient first makes a second Close do nothing. CloseChat can drop the last reference,
// which runs the destructor and with it Close again. No member may be touched after the call.
void LuJabberChat::Close() {
  LuJabberClient* client = mClient;
  mClient = nullptr;
  if (client) client->CloseChat(this);  // may delete this
}

// ---- participants ----

LuJabberParticipant::LuJabberParticipant() : mNode(nullptr), mDelayed(false) {}

LuJabberParticipant::LuJabberParticipant(const Lustring& nick, iks_struct* node, bool delayed)
    : mNick(nick), mNode(node ? ShallowCopy(node) : nullptr), mDelayed(delayed) {}

LuJabberParticipant::LuJabberParticipant(const LuJabberParticipant& other)
    : mNick(other.mNick), mNode(other.mNode ? iks_copy(other.mNode) : nullptr), mDelayed(other.mDelayed) {}

LuJabberParticipant& LuJabberParticipant::operator=(const LuJabberParticipant& other) {
  if (this == &other) return *this;
  // Each participant owns its node tree, so assignment makes a deep copy before it frees the old
  // one.
  iks* node = other.mNode ? iks_copy(other.mNode) : nullptr;
  if (mNode) iks_delete(mNode);
  mNode = node;
  mNick = other.mNick;
  mDelayed = other.mDelayed;
  return *this;
}

LuJabberParticipant::~LuJabberParticipant() {
  if (mNode) iks_delete(mNode);
}

// Merges the element's attributes into the stored node: a name already there gets the new value,
// and a stored name the element lacks keeps its old one.
void LuJabberParticipant::Update(iks_struct* element) {
  if (!element) return;
  if (!mNode) {
    mNode = ShallowCopy(element);
    return;
  }
  int count = 0;
  for (iks* a = iks_attrib(mNode); a; a = iks_next(a)) ++count;
  for (iks* a = iks_attrib(element); a; a = iks_next(a)) {
    bool present = iks_find_attrib(mNode, iks_name(a)) != nullptr;
    // Skips rather than stops at the limit, because later attributes may be ones already stored,
    // and those are still refreshed.
    if (!present && count >= kMaxAttributes) continue;
    iks_insert_attrib(mNode, iks_name(a), iks_cdata(a));
    if (!present) ++count;
  }
}

// ---- group chats ----

LuJabberGroupChat::LuJabberGroupChat(LuJabberClient* client, const Lustring& room, const Lustring& nick)
    : mClient(client), mRoom(room), mNick(nick) {
  if (mClient) mClient->JoinGroupChat(this);
}

LuJabberGroupChat::~LuJabberGroupChat() { Close(); }

void LuJabberGroupChat::Receive(const Lustring& body, const Lustring& nick) {
  // Listeners receive nick first, then body. Both pointers borrow from the arguments, so text
  // needed later has to be copied.
  const char* pair[2] = {nick.c_str(), body.c_str()};
  mTextOutlet.Notify(pair, this);
}

void LuJabberGroupChat::Receive(iks_struct* node, const Lustring& nick) {
  // The sender's nick travels as an attribute written into the packet's own node, since the outlet
  // passes on only the node.
  iks_insert_attrib(node, "lujabberfrom", nick.c_str());
  mNodeOutlet.Notify(&node, this);
}

void LuJabberGroupChat::Participants() {
  bool changed = true;
  mParticipantsOutlet.Notify(&changed, this);
}

void LuJabberGroupChat::Send(const Lustring& body, const Lustring& nick) {
  if (mClient && !body.empty()) mClient->GroupChat(mRoom, body, nick);
}

void LuJabberGroupChat::Send(iks_struct* node, const Lustring& nick) {
  if (mClient) mClient->GroupChat(mRoom, node, nick);
}

void LuJabberGroupChat::Close() {
  LuJabberClient* client = mClient;
  mClient = nullptr;
  if (client) client->CloseGroupChat(this);  // may delete this
}

void LuJabberGroupChat::OnPresence(const Lustring& nick, iks_struct* presence, bool available) {
  unsigned i = 0;
  while (i < mParticipants.size && mParticipants[i].mNick != nick) ++i;
  bool known = i < mParticipants.size;
  iks* first = iks_first_tag(presence);
  if (!available) {
    if (!known) return;
    mParticipants.erase(i);
    Participants();
    return;
  }
  if (known) {
    // A known occupant's presence without a child element carries nothing to merge, so listeners
    // are not notified. A new occupant is added even without one, with a null node.
    if (!first) return;
    mParticipants[i].Update(first);
    Participants();
    return;
  }
  if (mParticipants.size >= kMaxParticipants) return;
  bool delayed = iks_find_with_attrib(presence, "x", "xmlns", IKS_NS_DELAY) != nullptr;
  mParticipants.push_back(LuJabberParticipant(nick, first, delayed));
  Participants();
}

// ---- the client's side of the chats ----

Lustring LuJabberClient::RegisterChat(LuJabberChat* chat) {
  // With the list full, the chat is not stored and gets an empty thread.
  if (!chat || mChats.size >= kMaxChats) return Lustring();
  mChats.push_back(LuRefCountPtr<LuJabberChat>(chat));
  // Random, so that two chats never share a thread and no one can guess it.
  unsigned char random[20];
  if (!LuRandomBytes(random, sizeof random)) {
    Lustring seed = mUser + "@" + mServer + "/" + mResource;
    seed << static_cast<int>(mChats.size);
    char hash[41];
    iks_sha(seed.c_str(), hash);
    return Lustring(hash);
  }
  static const char kHex[] = "0123456789abcdef";
  Lustring thread;
  for (unsigned char b : random) {
    // High half first: 0x3f becomes "3f", so 20 bytes give 40 digits, the same length as the SHA-1
    // text above.
    thread += kHex[b >> 4];
    thread += kHex[b & 15];
  }
  return thread;
}

void LuJabberClient::CloseChat(LuJabberChat* chat) {
  for (unsigned i = 0; i < mChats.size; ++i) {
    if (mChats[i] == chat) {
      // Holds the chat past erase, so its destructor cannot run while the list is being changed.
      LuRefCountPtr<LuJabberChat> keep = mChats[i];
      mChats.erase(i);
      return;  // keep lets go of the chat here
    }
  }
}

void LuJabberClient::JoinGroupChat(LuJabberGroupChat* chat) {
  if (!chat || mGroupChats.size >= kMaxGroupChats) return;
  if (chat->GetNick().empty()) chat->SetNick(mUser);
  iks* x = iks_make_pres(IKS_SHOW_AVAILABLE, "");
  iks_insert_attrib(x, "to", (chat->GetRoom() + "@conference." + mServer + "/" + chat->GetNick()).c_str());
  iks_insert_attrib(iks_insert(x, "x"), "xmlns", "http://jabber.org/protocol/muc");
  Send(x, true);
  mGroupChats.push_back(LuRefCountPtr<LuJabberGroupChat>(chat));
}

void LuJabberClient::CloseGroupChat(LuJabberGroupChat* chat) {
  for (unsigned i = 0; i < mGroupChats.size; ++i) {
    if (mGroupChats[i] != chat) continue;
    // An occupant leaves by telling its own occupant address.
    iks* x = iks_make_pres(IKS_SHOW_UNAVAILABLE, "");
    iks_insert_attrib(x, "to", (chat->GetRoom() + "@conference." + mServer + "/" + chat->GetNick()).c_str());
    Send(x, true);
    LuRefCountPtr<LuJabberGroupChat> keep = mGroupChats[i];
    mGroupChats.erase(i);
    return;
  }
}

void LuJabberClient::ReleaseChats() {
  // The copies keep the chats alive through the Detach calls, while the member lists are already
  // empty for anything that looks into them.
  Luvector<LuRefCountPtr<LuJabberChat>> chats = mChats;
  Luvector<LuRefCountPtr<LuJabberGroupChat>> groups = mGroupChats;
  mChats.clear();
  mGroupChats.clear();
  for (LuRefCountPtr<LuJabberChat>& c : chats) c->Detach();
  for (LuRefCountPtr<LuJabberGroupChat>& g : groups) g->Detach();
}

static LuJabberGroupChat* FindRoom(Luvector<LuRefCountPtr<LuJabberGroupChat>>& rooms, const Lustring& room) {
  for (LuRefCountPtr<LuJabberGroupChat>& g : rooms) {
    if (g->GetRoom() == room) return g.get();
  }
  return nullptr;
}

// Hands a room message to the room: its body (a first element, else its
// text), then any "x" element, each under the sender's nick.
static void ReceiveInRoom(LuJabberGroupChat& room, iks* message, const Lustring& nick) {
  iks* body = iks_find(message, "body");
  if (body) {
    // A body holding an element is delivered as that node alone, and text beside it is not passed
    // on. An empty body still reaches listeners as an empty string, unlike in one-to-one chats.
    iks* element = iks_first_tag(body);
    if (element) {
      room.Receive(element, nick);
    } else {
      room.Receive(Text(iks_cdata(iks_child(body))), nick);
    }
  }
  iks* extra = iks_find(message, "x");
  if (extra) room.Receive(extra, nick);
}

int LuJabberClient::OnMessageChat(ikspak_struct* packet) {
  if (!packet->from || !packet->from->partial) return IKS_FILTER_EAT;
  iks* x = packet->x;
  Lustring bare = Text(packet->from->partial);
  if (Text(packet->from->server) == Lustring("conference.") + mServer) {
    // A private message from an occupant of a room.
    LuRefCountPtr<LuJabberGroupChat> room = FindRoom(mGroupChats, Text(packet->from->user));
    if (!room) return IKS_FILTER_EAT;
    ReceiveInRoom(*room, x, Text(packet->from->resource));
    return IKS_FILTER_EAT;
  }
  Lustring thread = Text(iks_find_cdata(x, "thread"));
  Lustring body = Text(iks_find_cdata(x, "body"));
  // A chat is found by its thread, or by its partner when the message has
  // no thread; either way only its partner may write into it.
  LuRefCountPtr<LuJabberChat> chat;
  for (LuRefCountPtr<LuJabberChat>& c : mChats) {
    // If a partner's chat has thread A and a message arrives with thread B, nothing matches and a
    // new chat is created. Without a thread, the partner's first chat in the list takes the
    // message.
    if (c->GetJid() == bare && (thread.empty() || c->GetThread() == thread)) {
      chat = c;
      break;
    }
  }
  if (!chat) {
    if (mChats.size >= kMaxChats) return IKS_FILTER_EAT;
    chat = CreateChat(bare, "", thread);
    if (!chat) return IKS_FILTER_EAT;
    // With an empty thread the constructor has already registered the chat, and a second call
    // would list it twice. The thread returned here is ignored because the partner's is kept.
    if (!thread.empty()) RegisterChat(chat.get());
  }
  chat->Receive(body);
  for (iks* c = iks_first_tag(x); c; c = iks_next_tag(c)) {
    if (iks_strcmp(iks_name(c), "x") == 0) chat->Receive(c);
  }
  return IKS_FILTER_EAT;
}

int LuJabberClient::OnMessageGroupchat(ikspak_struct* packet) {
  if (!packet->from || !packet->from->user) return IKS_FILTER_EAT;
  if (Text(packet->from->server) != Lustring("conference.") + mServer) return IKS_FILTER_EAT;
  // The counted reference keeps the room alive if a listener closes it during delivery.
  LuRefCountPtr<LuJabberGroupChat> room = FindRoom(mGroupChats, Text(packet->from->user));
  if (!room) return IKS_FILTER_EAT;
  ReceiveInRoom(*room, packet->x, Text(packet->from->resource));
  return IKS_FILTER_EAT;
}

void LuJabberClient::OnRoomPresence(ikspak_struct* packet, int available) {
  LuRefCountPtr<LuJabberGroupChat> room = FindRoom(mGroupChats, Text(packet->from->user));
  if (room) room->OnPresence(Text(packet->from->resource), packet->x, available != 0);
}
