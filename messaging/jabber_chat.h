// Conversations of the XMPP client (jabber_client.h): LuJabberChat, a
// one-to-one chat identified by a thread id, and LuJabberGroupChat, a
// multi-user chat room on the server's "conference." host with its
// LuJabberParticipant occupants. The client holds a counted reference to
// every registered chat; a chat only points back at its client (the client
// detaches its chats when it disconnects or dies), so neither keeps the
// other alive. Main thread only.
#ifndef LUMORA_MESSAGING_JABBER_CHAT_H
#define LUMORA_MESSAGING_JABBER_CHAT_H

#include "foundation/containers.h"
#include "foundation/event_outlet.h"
#include "foundation/lustring.h"
#include "foundation/refcount.h"

struct iks_struct;
class LuJabberClient;

class LuJabberChat : public LuRefCountable {
 public:
  // With a client, an empty thread is replaced by a new one from the
  // client's RegisterChat, which also registers the chat; a non-empty body
  // is sent at once.
  LuJabberChat(LuJabberClient* client, const Lustring& jid, const Lustring& body, const Lustring& thread);
  ~LuJabberChat() override;

  // What arrives in this chat (only from its partner: the client routes
  // nothing else here). The text form notifies mTextOutlet with a non-empty
  // body, the element form mNodeOutlet with the element.
  virtual void Receive(const Lustring& body);
  virtual void Receive(iks_struct* node);

  // Send through the client; an empty text is not sent.
  void Send(const Lustring& body);
  void Send(iks_struct* node);
  void Send(const Lustring& body, iks_struct* node);
  // Leaves the client's list, which may release the last reference to this
  // chat: the caller must not use it afterwards unless it holds one.
  void Close();
  // The client lets go of this chat (called by the client only).
  void Detach() { mClient = nullptr; }

  LuJabberClient* GetClient() const { return mClient; }
  const Lustring& GetJid() const { return mJid; }
  const Lustring& GetBody() const { return mBody; }
  const Lustring& GetThread() const { return mThread; }

  LuEventOutlet mTextOutlet;  // const char* (the value points to it): a message body
  LuEventOutlet mNodeOutlet;  // iks_struct* (the value points to it): an x element

 private:
  LuJabberClient* mClient;  // not counted
  Lustring mJid;
  Lustring mBody;
  Lustring mThread;
};

// One occupant of a room: its nick, the name and attributes of the first
// child element of its latest presence (owned, or null) and whether it was
// first seen in the room's history.
class LuJabberParticipant {
 public:
  LuJabberParticipant();
  LuJabberParticipant(const Lustring& nick, iks_struct* node, bool delayed);
  LuJabberParticipant(const LuJabberParticipant& other);
  LuJabberParticipant& operator=(const LuJabberParticipant& other);
  ~LuJabberParticipant();

  // Adds or replaces the attributes of the stored element (its name stays);
  // with no element yet, stores the name and attributes of this one.
  void Update(iks_struct* element);

  Lustring mNick;
  iks_struct* mNode;
  bool mDelayed;

  // Attributes kept per occupant at most.
  static constexpr int kMaxAttributes = 32;
};

class LuJabberGroupChat : public LuRefCountable {
 public:
  // With a client, joins the room through the client.
  LuJabberGroupChat(LuJabberClient* client, const Lustring& room, const Lustring& nick);
  ~LuJabberGroupChat() override;

  // mTextOutlet gets the pair (nick, body); the element form marks the
  // element with the attribute "lujabberfrom" = nick and notifies
  // mNodeOutlet; Participants notifies mParticipantsOutlet.
  virtual void Receive(const Lustring& body, const Lustring& nick);
  virtual void Receive(iks_struct* node, const Lustring& nick);
  virtual void Participants();

  // To the room (empty nick) or privately to one occupant.
  void Send(const Lustring& body, const Lustring& nick);
  void Send(iks_struct* node, const Lustring& nick);
  // Leaves the room; as LuJabberChat::Close, may release this chat.
  void Close();
  void Detach() { mClient = nullptr; }

  // Room presences, from the client: an occupant arrives, changes or leaves.
  void OnPresence(const Lustring& nick, iks_struct* presence, bool available);

  LuJabberClient* GetClient() const { return mClient; }
  const Lustring& GetRoom() const { return mRoom; }
  const Lustring& GetNick() const { return mNick; }
  void SetNick(const Lustring& nick) { mNick = nick; }
  const Luvector<LuJabberParticipant>& GetParticipants() const { return mParticipants; }

  // Occupants kept per room at most.
  static constexpr unsigned kMaxParticipants = 200;

  LuEventOutlet mTextOutlet;          // const char* [2]: nick, then body
  LuEventOutlet mNodeOutlet;          // iks_struct* (the value points to it)
  LuEventOutlet mParticipantsOutlet;  // bool: the occupant list changed

 private:
  LuJabberClient* mClient;  // not counted
  Lustring mRoom;
  Lustring mNick;
  Luvector<LuJabberParticipant> mParticipants;
};

#endif
