// Helpers of the XMPP tests: a client and chats that record what reaches
// them, and observers for the client's outlets.
#ifndef RONDIX_TESTS_MESSAGING_JABBER_TEST_SUPPORT_H
#define RONDIX_TESTS_MESSAGING_JABBER_TEST_SUPPORT_H

#include <iksemel.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/event_outlet.h"
#include "messaging/jabber_chat.h"
#include "messaging/jabber_client.h"

// A chat that keeps the texts it receives.
class RecordingChat : public LuJabberChat {
 public:
  RecordingChat(LuJabberClient* client, const Lustring& jid, const Lustring& body, const Lustring& thread)
      : LuJabberChat(client, jid, body, thread) {}
  void Receive(const Lustring& body) override { texts.push_back(body.c_str()); }
  using LuJabberChat::Receive;
  std::vector<std::string> texts;
};

// A client that makes recording chats, keeps every error, presence and
// subscription request, and accepts subscriptions when told to.
class RecordingClient : public LuJabberClient {
 public:
  RecordingClient()
      : mErrorObserver(ErrorStaticCallback, this),
        mConnectedObserver(ConnectedStaticCallback, this),
        mPresenceObserver(PresenceStaticCallback, this),
        mSubscriptionObserver(SubscriptionStaticCallback, this),
        mRosterObserver(RosterStaticCallback, this) {
    ConnectionManager::_Connect(mErrorOutlet, mErrorObserver);
    ConnectionManager::_Connect(mConnectedOutlet, mConnectedObserver);
    ConnectionManager::_Connect(mPresenceOutlet, mPresenceObserver);
    ConnectionManager::_Connect(mSubscriptionOutlet, mSubscriptionObserver);
    ConnectionManager::_Connect(mRosterOutlet, mRosterObserver);
  }
  LuJabberChat* CreateChat(const Lustring& jid, const Lustring& body, const Lustring& thread) override {
    RecordingChat* chat = new RecordingChat(this, jid, body, thread);
    chats.push_back(chat);
    return chat;
  }

  std::vector<std::string> errors;
  std::vector<Presence> presences;
  std::vector<std::string> requests;
  std::vector<RecordingChat*> chats;  // made by CreateChat (the client owns them)
  int logins = 0;
  int rosters = 0;
  bool acceptSubscriptions = false;

 private:
  void ErrorCallback(const char* const& text, void*) { errors.push_back(text); }
  void ConnectedCallback() { ++logins; }
  void PresenceCallback(const Presence& presence, void*) { presences.push_back(presence); }
  void RosterCallback() { ++rosters; }
  static constexpr LuEventCallback ErrorStaticCallback = LuMemberCallback<&RecordingClient::ErrorCallback>;
  static constexpr LuEventCallback ConnectedStaticCallback = LuMemberCallback<&RecordingClient::ConnectedCallback>;
  static constexpr LuEventCallback PresenceStaticCallback = LuMemberCallback<&RecordingClient::PresenceCallback>;
  static constexpr LuEventCallback RosterStaticCallback = LuMemberCallback<&RecordingClient::RosterCallback>;
  // The request is answered through the value, so this one takes it writable.
  static void SubscriptionStaticCallback(void* c, void* v, void*) {
    RecordingClient* self = static_cast<RecordingClient*>(c);
    SubscriptionRequest* request = static_cast<SubscriptionRequest*>(v);
    self->requests.push_back(request->jid.c_str());
    request->accept = self->acceptSubscriptions;
  }

  LuEventObserver mErrorObserver;
  LuEventObserver mConnectedObserver;
  LuEventObserver mPresenceObserver;
  LuEventObserver mSubscriptionObserver;
  LuEventObserver mRosterObserver;
};

// Steps the clients' tasks until the condition holds or the time is up.
inline bool PumpUntil(const std::vector<LuJabberClient*>& clients, const std::function<bool()>& done,
                      int timeoutMs = 15000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    for (LuJabberClient* c : clients) c->PerformTask(0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

#endif
