// LuJabberClient: an XMPP client run as a task on the main thread. It
// connects without blocking, secures the stream with STARTTLS (the server's
// certificate and host name verified), logs in with SASL SCRAM-SHA-1 (PLAIN
// only inside TLS; the old digest login only when the server offers no SASL
// at all), keeps the roster, reports presences and subscription requests
// (denied unless an observer accepts), answers queries from contacts and
// routes chats (jabber_chat.h). Main thread only. Observers may call any
// operation but must not let go of the last reference to the client inside
// a notification.
#ifndef LUMORA_MESSAGING_JABBER_CLIENT_H
#define LUMORA_MESSAGING_JABBER_CLIENT_H

#include <cstddef>
#include <string>

#include "foundation/containers.h"
#include "foundation/event_outlet.h"
#include "foundation/lustring.h"
#include "foundation/refcount.h"
#include "foundation/task.h"
#include "messaging/jabber_connection.h"

struct iks_struct;
struct ikspak_struct;
struct iksfilter_struct;
struct ikstack_struct;
class LuJabberChat;
class LuJabberGroupChat;

class LuJabberClient : public LuRefCountable, public LuTask {
 public:
  struct RosterEntry {
    RosterEntry();
    RosterEntry(const Lustring& jid, const Lustring& subscription, const Lustring& group);
    Lustring jid;      // bare jid
    int subscription;  // 0 none, 1 "from", 2 "to", 3 "both"
    int available;     // 1 after an available presence, 0 otherwise
    Lustring show;
    Lustring status;
    Lustring resource;
    Lustring group;
  };
  struct Presence {
    Lustring jid;      // bare jid
    int availability;  // 1 available, 0 unavailable
  };
  // Sent on mSubscriptionOutlet; an observer sets accept to let the sender
  // see our presence. Requests nobody accepts are denied.
  struct SubscriptionRequest {
    Lustring jid;      // bare jid of the requester
    Lustring message;  // the request's status text
    bool accept;
  };

  // Growth limits: chats and group chats open at once, roster entries.
  static constexpr unsigned kMaxChats = 64;
  static constexpr unsigned kMaxGroupChats = 16;
  static constexpr unsigned kMaxRoster = 5000;

  LuJabberClient();
  LuJabberClient(const char* user, const char* password, const char* server, const char* resource);
  ~LuJabberClient() override;

  void PerformTask(unsigned elapsed, unsigned calls) override;
  // Factories for the chats the client opens itself; the result is new and
  // unreferenced (its constructor registers it with this client).
  virtual LuJabberChat* CreateChat(const Lustring& jid, const Lustring& body, const Lustring& thread);
  virtual LuJabberGroupChat* CreateGroupChat(const Lustring& room, const Lustring& nick);

  // Stores the values and connects. A connection in progress or open is
  // closed first.
  void Connect(const char* user, const char* password, const char* server, const char* resource);
  // Connects with the stored values; a non-empty resource replaces the
  // stored one.
  void Connect(const char* resource);
  // Ends the session: closes the connection and releases every chat. The
  // roster and the outlets stay.
  void Disconnect();
  bool IsConnected() const { return mConnected; }
  // True from Connect until the login succeeds or fails.
  bool IsConnecting() const { return mLogin != kIdle && mLogin != kOnline; }

  // The old digest login (used by the login sequence when the server offers
  // no SASL).
  void Auth();
  // Asks to create the account in band at the next login, before logging
  // in; a login never registers by itself.
  void Register();

  void Send(iks_struct* node, bool deleteAfter);
  void Message(const Lustring& to, const Lustring& body, const Lustring& subject);
  void Chat(const Lustring& to, const Lustring& thread, const Lustring& body);
  void Chat(const Lustring& to, const Lustring& thread, iks_struct* node);
  void Chat(const Lustring& to, const Lustring& thread, const Lustring& body, iks_struct* node);
  void GroupChat(const Lustring& room, const Lustring& body, const Lustring& nick);
  void GroupChat(const Lustring& room, iks_struct* node, const Lustring& nick);
  void Browse(const Lustring& to);
  void Roster();
  void Subscribe(const Lustring& to, const Lustring& message);
  void Probe(const Lustring& to);

  static Lustring Base64(const unsigned char* data, int length);
  static int Base64(unsigned char* out, int size, const Lustring& text);

  // Chat bookkeeping (jabber_chat.cpp). RegisterChat returns a random
  // thread id (40 hexadecimal digits), or an empty one when kMaxChats chats
  // are open (the chat is then not registered).
  Lustring RegisterChat(LuJabberChat* chat);
  void CloseChat(LuJabberChat* chat);
  void JoinGroupChat(LuJabberGroupChat* chat);
  void CloseGroupChat(LuJabberGroupChat* chat);
  unsigned ChatCount() const { return mChats.size; }
  unsigned GroupChatCount() const { return mGroupChats.size; }

  // Connection settings, read at the next Connect. Address: the host to
  // connect to when it is not the server name; port: 5222 unless set.
  void SetAddress(const Lustring& host) { mAddress = host; }
  void SetPort(int port) { mPort = port; }
  // Extra trusted certificates (a PEM file) besides the system's.
  void SetTrustFile(const Lustring& path) { mTrustFile = path; }
  // Allows an unencrypted stream, and a login over it, to a server that
  // offers no TLS, and only when it is at a loopback address. For tests.
  void SetInsecureLoopback(bool on) { mInsecureLoopback = on; }
  void SetStanzaLimit(size_t bytes) { mConnection.SetStanzaLimit(bytes); }
  // A login that has not ended after this long fails (30 s unless set).
  void SetLoginTimeout(unsigned ms) { mLoginTimeout = ms; }

  // A session without a socket, for fuzzing and tests: ReceiveData hands it
  // the bytes a server would send, TakeSentData what the client has sent
  // since. It counts as an insecure loopback connection.
  void ConnectDetached(const char* user, const char* server, const char* resource);
  void ReceiveData(const char* data, size_t length);
  std::string TakeSentData() { return mConnection.TakeSent(); }

  const Luvector<RosterEntry>& GetRoster() const { return mRoster; }
  const Lustring& GetServer() const { return mServer; }
  const Lustring& GetUser() const { return mUser; }

  LuEventOutlet mConnectedOutlet;     // bool: true when the login has succeeded
  LuEventOutlet mErrorOutlet;         // const char* (the value points to it): what failed
  LuEventOutlet mRosterOutlet;        // bool: true after a roster result
  LuEventOutlet mPresenceOutlet;      // Presence: a contact's presence change
  LuEventOutlet mSubscriptionOutlet;  // SubscriptionRequest

 private:
  enum LoginState {
    kIdle,
    kConnecting,
    kStreamOpen,
    kStartTls,
    kRegistering,
    kSasl,
    kLegacy,
    kBinding,
    kSession,
    kOnline
  };

  static void ConnectionStaticHook(void* context, LuJabberConnection::Event event, iks_struct* node);
  void ConnectionHook(LuJabberConnection::Event event, iks_struct* node);
  static int FilterStaticHook(void* context, ikspak_struct* packet);
  void AddRules();
  void StartLogin();
  void OnFeatures(iks_struct* features);
  bool OnLoginElement(iks_struct* node);
  void Authenticate();
  void SendNow(iks_struct* node);
  void Bind();
  void Online();
  void Fail(const Lustring& text);
  void ReportConnectionFailure();
  void SendRegistration();
  bool IsContact(ikspak_struct* packet) const;
  bool IsFromOwnAccount(ikspak_struct* packet) const;
  void ReplyError(ikspak_struct* packet, const char* type, const char* condition);
  void ReleaseChats();

  // Filter rules, each given the packet; all report it consumed.
  int OnResultAuth(ikspak_struct* packet);
  int OnErrorAuth(ikspak_struct* packet);
  int OnResultRegister(ikspak_struct* packet);
  int OnErrorRegister(ikspak_struct* packet);
  int OnResultRoster(ikspak_struct* packet);
  int OnPresenceUnavailable(ikspak_struct* packet);
  int OnPresenceAvailable(ikspak_struct* packet);
  int OnMessageChat(ikspak_struct* packet);
  int OnMessageGroupchat(ikspak_struct* packet);
  int OnPresenceSubscribe(ikspak_struct* packet);
  int OnIqGet(ikspak_struct* packet);
  int OnIqSet(ikspak_struct* packet);
  int OnIgnore(ikspak_struct* packet);

  // One filter rule's target; the filter passes its address as user data.
  struct Rule {
    LuJabberClient* client;
    int (LuJabberClient::*handler)(ikspak_struct* packet);
  };
  static constexpr int kRuleCount = 13;
  Rule mRules[kRuleCount];
  void OnPresence(ikspak_struct* packet, int available);
  void OnRoomPresence(ikspak_struct* packet, int available);
  void SetRosterItem(iks_struct* item);

  Lustring mUser;
  Lustring mPassword;
  Lustring mServer;
  Lustring mResource;
  bool mConnected;
  Lustring mStreamId;
  LuJabberConnection mConnection;
  iksfilter_struct* mFilter;
  ikstack_struct* mStack;
  Luvector<LuRefCountPtr<LuJabberChat>> mChats;
  Luvector<LuRefCountPtr<LuJabberGroupChat>> mGroupChats;
  Luvector<RosterEntry> mRoster;

  LoginState mLogin;
  Lustring mAddress;
  int mPort;
  Lustring mTrustFile;
  bool mInsecureLoopback;
  bool mRegisterFirst;
  bool mAuthenticated;  // SASL succeeded: the new stream binds a resource
  bool mSessionOffered;
  bool mOfferScram;  // what the server's features offered
  bool mOfferPlain;
  bool mOfferSasl;
  class LuScramSha1* mScram;
  unsigned long long mLoginStart;  // steady-clock milliseconds of Connect
  unsigned mLoginTimeout;
  Lustring mJid;         // our full jid once bound
  unsigned mLastActive;  // task ticks of our last message or presence
};

#endif
