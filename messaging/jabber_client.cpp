/*
 * Drives an XMPP login as a state machine held in mLogin, then dispatches what the server sends.
 * Bytes reach mConnection through PerformTask or ReceiveData and come back as events in
 * ConnectionHook, which offers each element to OnLoginElement first and then to the iksemel
 * filter, whose handlers update the roster, reply or notify outlets. A modern login runs stream,
 * STARTTLS, new stream, SASL, new stream, Bind, perhaps a session, then Online. Send drops stanzas
 * until Online has set mConnected, so the login steps use SendNow. Errors end in Fail, which
 * disconnects before it notifies mErrorOutlet.
 */
#include "messaging/jabber_client.h"

#include <iksemel.h>
#include <sys/utsname.h>

#include <chrono>
#include <cstring>
#include <ctime>

#include "foundation/text_numbers.h"
#include "messaging/jabber_chat.h"
#include "messaging/jabber_sasl.h"

namespace {

const char kNsTls[] = "urn:ietf:params:xml:ns:xmpp-tls";
const char kNsStanzas[] = "urn:ietf:params:xml:ns:xmpp-stanzas";
const char kNsPing[] = "urn:xmpp:ping";

const char kTextDisconnected[] = "You have been disconnected. Try to reconnect.";
const char kTextIoOnline[] = "IO error. You seem to have been disconnected? Try to reconnect.";
const char kTextIo[] = "IO error. Are you disconnected?";
const char kTextWrongLogin[] = "Login error. The user name or the password is wrong.";
const char kTextRefused[] = "Login error. The server refused the login.";
const char kTextTaken[] =
    "Login error. Either this is the first time you tried to log in and you used a username that is already "
    "taken, or you supplied an incorrect password.";

// Milliseconds of the steady clock, so setting the system time can neither trigger nor delay the
// login timeout. Only differences between two values mean anything.
unsigned long long NowMs() {
  return static_cast<unsigned long long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// The iksemel lookups return null for a missing attribute or text; an empty string lets the
// callers compare and store the result without a check.
Lustring Text(const char* s) { return Lustring(s ? s : ""); }

// A null xmlns matches by name alone. With one given, a child that has no xmlns attribute does not
// match, because iks_strcmp reports null as different.
bool HasChild(iks* x, const char* name, const char* xmlns) {
  for (iks* c = iks_first_tag(x); c; c = iks_next_tag(c)) {
    if (iks_strcmp(iks_name(c), name) == 0 && (!xmlns || iks_strcmp(iks_find_attrib(c, "xmlns"), xmlns) == 0)) {
      return true;
    }
  }
  return false;
}

// The text of a SASL element, Base64-decoded (SCRAM messages are text).
Lustring DecodeSasl(iks* x) {
  // Base64 turns four characters into at most three bytes, so a buffer as long as the encoded text
  // is large enough: 8 characters give at most 6 bytes.
  Lustring encoded = Text(iks_cdata(iks_child(x)));
  unsigned char* out = new unsigned char[encoded.length() + 1];
  int n = LuBase64Decode(out, static_cast<int>(encoded.length()), encoded);
  Lustring text(reinterpret_cast<char*>(out), static_cast<unsigned long>(n));
  delete[] out;
  return text;
}

// The error code of an iq error: the old numeric code, or the one a named
// condition stands for.
int ErrorCode(iks* x) {
  // A numeric code wins over a named condition: code "409" and a conflict child both give 409. The
  // result 0 stands for no error element or an unlisted condition, which the callers report as a
  // general refusal.
  iks* error = iks_find(x, "error");
  if (!error) return 0;
  const char* code = iks_find_attrib(error, "code");
  if (code) return LuTextToInt(code);
  if (iks_find(error, "not-authorized")) return 401;
  if (iks_find(error, "conflict")) return 409;
  return 0;
}

}  // namespace

// ---- roster entries ----

LuJabberClient::RosterEntry::RosterEntry() : subscription(0), available(0) {}

// The subscription is kept as two bits: "from" is 1, "to" is 2 and "both" is 1 + 2 = 3. Any other
// text, such as "none" or an empty one, leaves 0. The contact counts as not available until a
// presence arrives.
LuJabberClient::RosterEntry::RosterEntry(const Lustring& j, const Lustring& s, const Lustring& g)
    : jid(j), subscription(0), available(0), group(g) {
  if (s == "from") {
    subscription = 1;
  } else if (s == "to") {
    subscription = 2;
  } else if (s == "both") {
    subscription = 3;
  }
}

// ---- construction ----

LuJabberClient::LuJabberClient() : LuJabberClient("", "", "", "") {}

// Nothing is opened here. The filter stays null because Connect makes one for each connection and
// Disconnect deletes it. The login timeout is in milliseconds, so 30000 allows 30 seconds.
LuJabberClient::LuJabberClient(const char* user, const char* password, const char* server, const char* resource)
    : LuTask(true),
      mUser(user),
      mPassword(password),
      mServer(server),
      mResource(resource),
      mConnected(false),
      mConnection(ConnectionStaticHook, this),
      mFilter(nullptr),
      mStack(iks_stack_new(1024, 1024)),
      mLogin(kIdle),
      mPort(IKS_JABBER_PORT),
      mInsecureLoopback(false),
      mRegisterFirst(false),
      mAuthenticated(false),
      mSessionOffered(false),
      mOfferScram(false),
      mOfferPlain(false),
      mOfferSasl(false),
      mScram(nullptr),
      mLoginStart(0),
      mLoginTimeout(30000),
      mLastActive(static_cast<unsigned>(time(nullptr))) {
  // A rule without a client or handler makes FilterStaticHook swallow the packet instead of
  // calling through a null pointer.
  for (Rule& r : mRules) r = Rule{nullptr, nullptr};
}

// Disconnect comes first, while the connection, filter and chats can still be used. The password
// is wiped here as well because a login that never reached Online still holds it.
LuJabberClient::~LuJabberClient() {
  Disconnect();
  if (mFilter) iks_filter_delete(mFilter);
  iks_stack_delete(mStack);
  LuWipe(mPassword);
}

LuJabberChat* LuJabberClient::CreateChat(const Lustring& jid, const Lustring& body, const Lustring& thread) {
  return new LuJabberChat(this, jid, body, thread);
}

LuJabberGroupChat* LuJabberClient::CreateGroupChat(const Lustring& room, const Lustring& nick) {
  return new LuJabberGroupChat(this, room, nick);
}

// ---- connecting ----

void LuJabberClient::Connect(const char* user, const char* password, const char* server, const char* resource) {
  Lustring fresh(password);  // the argument may be the stored password itself
  LuWipe(mPassword);
  mPassword = fresh;
  LuWipe(fresh);
  mUser = user;
  mServer = server;
  mResource = resource;
  Connect(resource);
}

// Logs in with the stored user, password and server; a null or empty resource keeps the previous
// one.
void LuJabberClient::Connect(const char* resource) {
  // Ending the earlier connection also deletes its filter and releases its chats, so the new login
  // starts with a fresh filter below.
  if (mLogin != kIdle) Disconnect();
  if (resource && *resource) mResource = resource;
  if (!mFilter) {
    mFilter = iks_filter_new();
    AddRules();
  }
  // Authenticate refuses the old login when the stream id is empty, so an id left from an earlier
  // connection must not survive into this one.
  mAuthenticated = false;
  mStreamId = "";
  mLoginStart = NowMs();
  // Set before the first possible Fail: Disconnect returns at once in kIdle and would then leave
  // the new filter in place.
  mLogin = kConnecting;
  if (mServer.empty()) {
    Fail(Lustring("Could not find the server: ") + mServer);
    return;
  }
  // mAddress only changes where the connection goes. The stream header and the TLS setup still use
  // mServer, the name the account belongs to.
  mConnection.Open(mAddress.empty() ? mServer : mAddress, mPort);
}

// Starts a login whose incoming bytes the caller passes to ReceiveData. The stream is opened right
// away, without waiting for a kConnected event, and the password is whatever is already stored.
// The loopback flag lets OnFeatures go on without TLS, but only if the connection also reports
// itself as loopback.
void LuJabberClient::ConnectDetached(const char* user, const char* server, const char* resource) {
  if (mLogin != kIdle) Disconnect();
  mUser = user;
  mServer = server;
  mResource = resource;
  mInsecureLoopback = true;
  if (!mFilter) {
    mFilter = iks_filter_new();
    AddRules();
  }
  mAuthenticated = false;
  mLoginStart = NowMs();
  mConnection.OpenDetached();
  StartLogin();
}

// If handling the data has already ended in Fail, mLogin is kIdle by the time Feed returns, so
// ReportConnectionFailure stays silent and the error is reported once.
void LuJabberClient::ReceiveData(const char* data, size_t length) {
  if (mLogin == kIdle) return;
  if (!mConnection.Feed(data, length)) ReportConnectionFailure();
}

// May be called at any time; a second call does nothing. The closing stream tag, 16 characters
// long, is sent only after a completed login.
void LuJabberClient::Disconnect() {
  if (mLogin == kIdle) return;
  if (mConnected) mConnection.SendRaw("</stream:stream>", 16);
  mConnection.Close();
  mLogin = kIdle;
  mConnected = false;
  mAuthenticated = false;
  delete mScram;
  mScram = nullptr;
  if (mFilter) iks_filter_delete(mFilter);
  mFilter = nullptr;
  // Released last, when mConnected is already false, so anything sent through Send from here on is
  // dropped. The roster is not cleared.
  ReleaseChats();
}

// Disconnects before notifying, so a handler finds an idle client and can call Connect again. The
// outlet value points to a char pointer into text, which handlers must copy if they need it after
// the call.
void LuJabberClient::Fail(const Lustring& text) {
  Disconnect();
  const char* chars = text.c_str();
  mErrorOutlet.Notify(&chars, this);
}

void LuJabberClient::ReportConnectionFailure() {
  if (mLogin == kIdle) return;
  // Whether the login had completed decides between the wording for a lost session and the one for
  // a failed attempt.
  bool online = mConnected;
  switch (mConnection.GetFailure()) {
    case LuJabberConnection::kNoServer:
      Fail(Lustring("Could not find the server: ") + mServer);
      break;
    case LuJabberConnection::kNoConnection:
      Fail(Lustring("Could not connect to the server: ") + mServer + ". Is it running?");
      break;
    case LuJabberConnection::kTlsError:
      Fail(Lustring("Could not make a secure connection to the server: ") + mServer);
      break;
    case LuJabberConnection::kBadCertificate:
      Fail(Lustring("The certificate of the server is not valid for ") + mServer);
      break;
    case LuJabberConnection::kBadXml:
      Fail("The server sent malformed XML.");
      break;
    case LuJabberConnection::kTooLarge:
      Fail("The server sent a stanza that is too large.");
      break;
    case LuJabberConnection::kClosed:
      Fail(online ? kTextDisconnected : "The server closed the connection.");
      break;
    default:
      Fail(online ? kTextIoOnline : kTextIo);
      break;
  }
}

// The regular step of the client: lets the connection work, then checks the login time.
void LuJabberClient::PerformTask(unsigned, unsigned) {
  if (mLogin == kIdle) return;
  if (!mConnection.Poll()) {
    ReportConnectionFailure();
    return;
  }
  // Poll may have completed or ended the login through the hook, so the state is tested again. The
  // limit covers the whole login, since mLoginStart is set once per connection attempt: started at
  // 1000 with a limit of 30000, it fails on the first call later than 31000.
  if (mLogin != kIdle && mLogin != kOnline && NowMs() - mLoginStart > mLoginTimeout) {
    Fail(Lustring("The server did not answer in time: ") + mServer);
  }
}

// The connection takes a plain function and a context; the context is the client that the
// constructor passed in.
void LuJabberClient::ConnectionStaticHook(void* context, LuJabberConnection::Event event, iks_struct* node) {
  static_cast<LuJabberClient*>(context)->ConnectionHook(event, node);
}

void LuJabberClient::ConnectionHook(LuJabberConnection::Event event, iks_struct* node) {
  switch (event) {
    // Both a new connection and a finished TLS handshake need a fresh stream header, since XMPP
    // starts the stream over once it is encrypted.
    case LuJabberConnection::kConnected:
    case LuJabberConnection::kSecured:
      StartLogin();
      break;
    case LuJabberConnection::kStart:
      // The id of the stream goes into the password digest of the old login, see Auth.
      mStreamId = Text(iks_find_attrib(node, "id"));
      // A server older than XMPP 1.0 sends no features: go on as if it had
      // sent none.
      if (!iks_find_attrib(node, "version") && mLogin == kStreamOpen) OnFeatures(nullptr);
      break;
    case LuJabberConnection::kElement:
      // Login elements never reach the filter. Before the login is complete only an iq may pass on
      // to it, because the answers to the old login and to a registration are iqs; messages and
      // presences that come too early are dropped.
      if (OnLoginElement(node)) break;
      if (mConnected || iks_strcmp(iks_name(node), "iq") == 0) {
        ikspak* packet = iks_packet(node);
        if (packet && mFilter) iks_filter_packet(mFilter, packet);
      }
      break;
    case LuJabberConnection::kStreamError: {
      // The first child names the condition, so a conflict child gives "The server ended the
      // stream: conflict". Once online the general text is used instead.
      iks* condition = iks_first_tag(node);
      Fail(mConnected ? Lustring(kTextDisconnected)
                      : Lustring("The server ended the stream: ") + Text(condition ? iks_name(condition) : ""));
      break;
    }
    case LuJabberConnection::kStop:
      Fail(mConnected ? kTextDisconnected : "The server closed the connection.");
      break;
  }
}

// For login stanzas, which have to go out before mConnected is set and which Send would therefore
// drop. Takes ownership of the node.
void LuJabberClient::SendNow(iks_struct* node) {
  mConnection.Send(node);
  iks_delete(node);
}

// Runs after connecting, after TLS and after SASL, as each of these needs a new stream. OnFeatures
// tells the rounds apart by IsSecure and mAuthenticated.
void LuJabberClient::StartLogin() {
  mLogin = kStreamOpen;
  mConnection.StartStream(mServer);
}

// Chooses the next login step from what the server offers on the current stream; null means that
// it sent no features. Encryption is settled first, then authentication, then the binding of a
// resource.
void LuJabberClient::OnFeatures(iks_struct* features) {
  // On a plain stream STARTTLS is taken whenever it is offered. Without the offer the login fails,
  // unless the loopback flag is set and the connection really is loopback; both are needed, as the
  // password is sent after this point.
  if (!mConnection.IsSecure()) {
    if (features && HasChild(features, "starttls", kNsTls)) {
      iks* x = iks_new("starttls");
      iks_insert_attrib(x, "xmlns", kNsTls);
      SendNow(x);
      mLogin = kStartTls;
      return;
    }
    if (!mInsecureLoopback || !mConnection.IsLoopback()) {
      Fail(Lustring("The server does not offer an encrypted connection: ") + mServer);
      return;
    }
  }
  if (mAuthenticated) {
    iks* session = features ? iks_find_with_attrib(features, "session", "xmlns", IKS_NS_XMPP_SESSION) : nullptr;
    // A session marked optional is skipped, so mSessionOffered is true only when the server
    // insists on one.
    mSessionOffered = session && !iks_find(session, "optional");
    Bind();
    return;
  }
  mOfferScram = mOfferPlain = mOfferSasl = false;
  iks* mechanisms = features ? iks_find_with_attrib(features, "mechanisms", "xmlns", IKS_NS_XMPP_SASL) : nullptr;
  if (mechanisms) {
    // Remembers that SASL was offered even if no mechanism in the list is known, so that
    // Authenticate fails instead of falling back to the old login.
    mOfferSasl = true;
    for (iks* m = iks_first_tag(mechanisms); m; m = iks_next_tag(m)) {
      const char* name = iks_cdata(iks_child(m));
      if (iks_strcmp(name, "SCRAM-SHA-1") == 0) mOfferScram = true;
      if (iks_strcmp(name, "PLAIN") == 0) mOfferPlain = true;
    }
  }
  if (mRegisterFirst) {
    // Cleared first so that one Register call creates at most one account. The mechanisms noted
    // above are kept and used when OnResultRegister calls Authenticate on this same stream.
    mRegisterFirst = false;
    SendRegistration();
    return;
  }
  Authenticate();
}

// Prefers SCRAM-SHA-1, which does not send the password, to PLAIN, which sends it merely encoded
// and relies on the check in OnFeatures. The old login is tried only when the server offers no
// SASL at all and has given a stream id.
void LuJabberClient::Authenticate() {
  if (mOfferScram || mOfferPlain) {
    iks* x = iks_new("auth");
    iks_insert_attrib(x, "xmlns", IKS_NS_XMPP_SASL);
    Lustring message;
    if (mOfferScram) {
      // An earlier attempt may have left its exchange behind. The new one stays alive until the
      // server has proved itself in OnLoginElement.
      delete mScram;
      mScram = new LuScramSha1(mUser, mPassword);
      Lustring first = mScram->Start();
      message = LuBase64Encode(reinterpret_cast<const unsigned char*>(first.c_str()), static_cast<int>(first.length()));
      iks_insert_attrib(x, "mechanism", "SCRAM-SHA-1");
    } else {
      message = LuSaslPlain(mUser, mPassword);
      iks_insert_attrib(x, "mechanism", "PLAIN");
    }
    iks_insert_cdata(x, message.c_str(), message.length());
    // With PLAIN the message contains the password in readable form. By now iksemel holds its own
    // copy in the stanza.
    LuWipe(message);
    SendNow(x);
    mLogin = kSasl;
  } else if (mOfferSasl) {
    Fail("Login error. The server offers no safe way to log in.");
  } else if (mStreamId.empty()) {
    // The old login without a stream id would send the password itself.
    Fail("Login error. The server offers no safe way to log in.");
  } else {
    // OnResultAuth and OnErrorAuth act only in this state.
    mLogin = kLegacy;
    Auth();
  }
}

// Returns true when the element belongs to the login and is dealt with, false to let the filter
// see it. STARTTLS and SASL elements that arrive in the wrong state are swallowed without effect,
// so the server cannot move the login out of order.
bool LuJabberClient::OnLoginElement(iks_struct* node) {
  const char* name = iks_name(node);
  const char* xmlns = iks_find_attrib(node, "xmlns");
  if (iks_strcmp(name, "stream:features") == 0) {
    // Features count once per stream, because handling them moves mLogin on from kStreamOpen.
    if (mLogin == kStreamOpen) OnFeatures(node);
    return true;
  }
  if (iks_strcmp(xmlns, kNsTls) == 0) {
    if (mLogin != kStartTls) return true;
    if (iks_strcmp(name, "proceed") == 0) {
      // Success continues with the kSecured event. A failure shows as a connection that is no
      // longer open; if the login has already been ended by then, the report does nothing.
      mConnection.StartTls(mServer, mTrustFile);
      if (!mConnection.IsOpen()) ReportConnectionFailure();
    } else {
      // Anything but "proceed" means that the server will not encrypt, and the login does not go
      // on in the clear.
      Fail(Lustring("Could not make a secure connection to the server: ") + mServer);
    }
    return true;
  }
  if (iks_strcmp(xmlns, IKS_NS_XMPP_SASL) == 0) {
    if (mLogin != kSasl) return true;
    if (iks_strcmp(name, "challenge") == 0) {
      // PLAIN has no exchange, so a challenge during it gives an empty answer and fails, just like
      // a challenge that SCRAM rejects.
      Lustring answer = mScram ? mScram->Answer(DecodeSasl(node)) : Lustring();
      if (answer.empty()) {
        Fail("Login error. The server sent an invalid login challenge.");
        return true;
      }
      iks* x = iks_new("response");
      iks_insert_attrib(x, "xmlns", IKS_NS_XMPP_SASL);
      Lustring encoded =
          LuBase64Encode(reinterpret_cast<const unsigned char*>(answer.c_str()), static_cast<int>(answer.length()));
      iks_insert_cdata(x, encoded.c_str(), encoded.length());
      SendNow(x);
    } else if (iks_strcmp(name, "success") == 0) {
      // With SCRAM the server proves that it knows the password too.
      if (mScram && !mScram->Verify(DecodeSasl(node))) {
        Fail("Login error. The server could not prove that it knows the password.");
        return true;
      }
      // Freed once verified. mAuthenticated then makes the features of the next stream lead to
      // Bind instead of to another authentication.
      delete mScram;
      mScram = nullptr;
      mAuthenticated = true;
      StartLogin();
    } else if (iks_strcmp(name, "failure") == 0) {
      Fail(iks_find(node, "not-authorized") ? kTextWrongLogin : kTextRefused);
    }
    return true;
  }
  // These answers are recognised by the ids that Bind and the session request carry; any other iq
  // goes on to the filter.
  if (iks_strcmp(name, "iq") == 0 && (mLogin == kBinding || mLogin == kSession)) {
    const char* id = iks_find_attrib(node, "id");
    const char* type = iks_find_attrib(node, "type");
    if (mLogin == kBinding && iks_strcmp(id, "bind") == 0) {
      if (iks_strcmp(type, "result") != 0) {
        Fail("Login error. The server refused the resource.");
        return true;
      }
      iks* jid = iks_find(iks_find(node, "bind"), "jid");
      // The server may assign another resource than the one requested, so its jid is preferred.
      // Without one the jid is put together as user@server/resource.
      mJid = jid ? Text(iks_cdata(iks_child(jid))) : mUser + "@" + mServer + "/" + mResource;
      if (mSessionOffered) {
        iks* x = iks_make_session();
        iks_insert_attrib(x, "id", "session");
        SendNow(x);
        mLogin = kSession;
      } else {
        Online();
      }
      return true;
    }
    if (mLogin == kSession && iks_strcmp(id, "session") == 0) {
      if (iks_strcmp(type, "result") == 0) {
        Online();
      } else {
        Fail(kTextRefused);
      }
      return true;
    }
  }
  return false;
}

// The id "bind" is what OnLoginElement looks for in the answer. With an empty resource the element
// is left out and the server picks one.
void LuJabberClient::Bind() {
  iks* x = iks_new("iq");
  iks_insert_attrib(x, "type", "set");
  iks_insert_attrib(x, "id", "bind");
  iks* bind = iks_insert(x, "bind");
  iks_insert_attrib(bind, "xmlns", IKS_NS_XMPP_BIND);
  if (!mResource.empty()) iks_insert_cdata(iks_insert(bind, "resource"), mResource.c_str(), mResource.length());
  SendNow(x);
  mLogin = kBinding;
}

// All login paths end here: binding, session and the old login. From now on Send lets stanzas
// through.
void LuJabberClient::Online() {
  mLogin = kOnline;
  mConnected = true;
  // Logging in was its last use; a later login needs the password to be supplied again.
  LuWipe(mPassword);
  // The old login brings no jid from the server.
  if (mJid.empty()) mJid = mUser + "@" + mServer + "/" + mResource;
  bool on = true;
  mConnectedOutlet.Notify(&on, this);
  // Sent after the outlet, so handlers run before contacts see the client online. If a handler
  // disconnects, Send only deletes the node. The Dutch status text means "Available".
  Send(iks_make_pres(IKS_SHOW_AVAILABLE, "Beschikbaar"), true);
}

// The old login by iq. Given a stream id, iks_make_auth sends a SHA-1 digest of the id and the
// password; without one it would send the password itself, hence the check.
void LuJabberClient::Auth() {
  if (mLogin == kIdle || mStreamId.empty()) return;
  ikstack* stack = iks_stack_new(256, 256);
  Lustring full = mUser + "@" + mServer + "/" + mResource;
  iksid* id = iks_id_new(stack, full.c_str());
  iks* x = id ? iks_make_auth(id, mPassword.c_str(), mStreamId.c_str()) : nullptr;
  if (x) {
    iks_insert_attrib(x, "id", "auth");
    SendNow(x);
  }
  // The parsed id lives on this temporary stack, so it is freed only after the stanza has been
  // built and sent.
  iks_stack_delete(stack);
}

// Only sets a flag, which OnFeatures reads when it would otherwise authenticate, so it must be
// called before the login gets that far.
void LuJabberClient::Register() { mRegisterFirst = true; }

// Runs on a stream that OnFeatures has accepted, since the password goes in as plain text. The id
// "register" connects the answer to its two filter rules.
void LuJabberClient::SendRegistration() {
  iks* x = iks_new("iq");
  iks_insert_attrib(x, "type", "set");
  iks_insert_attrib(x, "id", "register");
  iks* query = iks_insert(x, "query");
  iks_insert_attrib(query, "xmlns", IKS_NS_REGISTER);
  iks_insert_cdata(iks_insert(query, "username"), mUser.c_str(), mUser.length());
  iks_insert_cdata(iks_insert(query, "password"), mPassword.c_str(), mPassword.length());
  SendNow(x);
  mLogin = kRegistering;
}

// ---- the packet filter ----

int LuJabberClient::FilterStaticHook(void* context, ikspak_struct* packet) {
  // iksemel calls a plain function, so the context carries the client together with the method to
  // call on it.
  Rule* rule = static_cast<Rule*>(context);
  if (!rule || !rule->client || !rule->handler) return IKS_FILTER_EAT;
  return (rule->client->*(rule->handler))(packet);
}

// Fills mRules from the start and gives the filter a pointer to each entry, so the array must stay
// in place as long as the filter lives and needs room for all 13 rules. No two rules match the
// same packet, so their order does not matter. IKS_RULE_DONE ends each variable argument list and
// must not be left out.
void LuJabberClient::AddRules() {
  int n = 0;
  auto add = [&](int (LuJabberClient::*handler)(ikspak_struct*)) {
    mRules[n] = Rule{this, handler};
    return &mRules[n++];
  };
  iksfilter* f = mFilter;
  iks_filter_add_rule(f, FilterStaticHook, add(&LuJabberClient::OnResultAuth), IKS_RULE_TYPE, IKS_PAK_IQ,
                      IKS_RULE_SUBTYPE, IKS_TYPE_RESULT, IKS_RULE_ID, "auth", IKS_RULE_DONE);
  iks_filter_add_rule(f, FilterStaticHook, add(&LuJabberClient::OnErrorAuth), IKS_RULE_TYPE, IKS_PAK_IQ,
                      IKS_RULE_SUBTYPE, IKS_TYPE_ERROR, IKS_RULE_ID, "auth", IKS_RULE_DONE);
  iks_filter_add_rule(f, FilterStaticHook, add(&LuJabberClient::OnResultRegister), IKS_RULE_TYPE, IKS_PAK_IQ,
                      IKS_RULE_SUBTYPE, IKS_TYPE_RESULT, IKS_RULE_ID, "register", IKS_RULE_DONE);
  iks_filter_add_rule(f, FilterStaticHook, add(&LuJabberClient::OnErrorRegister), IKS_RULE_TYPE, IKS_PAK_IQ,
                      IKS_RULE_SUBTYPE, IKS_TYPE_ERROR, IKS_RULE_ID, "register", IKS_RULE_DONE);
  iks_filter_add_rule(f, FilterStaticHook, add(&LuJabberClient::OnResultRoster), IKS_RULE_TYPE, IKS_PAK_IQ,
                      IKS_RULE_SUBTYPE, IKS_TYPE_RESULT, IKS_RULE_ID, "roster", IKS_RULE_DONE);
  iks_filter_add_rule(f, FilterStaticHook, add(&LuJabberClient::OnPresenceUnavailable), IKS_RULE_TYPE, IKS_PAK_PRESENCE,
                      IKS_RULE_SUBTYPE, IKS_TYPE_UNAVAILABLE, IKS_RULE_DONE);
  iks_filter_add_rule(f, FilterStaticHook, add(&LuJabberClient::OnPresenceAvailable), IKS_RULE_TYPE, IKS_PAK_PRESENCE,
                      IKS_RULE_SUBTYPE, IKS_TYPE_AVAILABLE, IKS_RULE_DONE);
  iks_filter_add_rule(f, FilterStaticHook, add(&LuJabberClient::OnMessageChat), IKS_RULE_TYPE, IKS_PAK_MESSAGE,
                      IKS_RULE_SUBTYPE, IKS_TYPE_CHAT, IKS_RULE_DONE);
  iks_filter_add_rule(f, FilterStaticHook, add(&LuJabberClient::OnMessageGroupchat), IKS_RULE_TYPE, IKS_PAK_MESSAGE,
                      IKS_RULE_SUBTYPE, IKS_TYPE_GROUPCHAT, IKS_RULE_DONE);
  iks_filter_add_rule(f, FilterStaticHook, add(&LuJabberClient::OnIgnore), IKS_RULE_TYPE, IKS_PAK_IQ, IKS_RULE_SUBTYPE,
                      IKS_TYPE_RESULT, IKS_RULE_ID, "browse", IKS_RULE_DONE);
  iks_filter_add_rule(f, FilterStaticHook, add(&LuJabberClient::OnPresenceSubscribe), IKS_RULE_TYPE, IKS_PAK_S10N,
                      IKS_RULE_SUBTYPE, IKS_TYPE_SUBSCRIBE, IKS_RULE_DONE);
  iks_filter_add_rule(f, FilterStaticHook, add(&LuJabberClient::OnIqGet), IKS_RULE_TYPE, IKS_PAK_IQ, IKS_RULE_SUBTYPE,
                      IKS_TYPE_GET, IKS_RULE_DONE);
  iks_filter_add_rule(f, FilterStaticHook, add(&LuJabberClient::OnIqSet), IKS_RULE_TYPE, IKS_PAK_IQ, IKS_RULE_SUBTYPE,
                      IKS_TYPE_SET, IKS_RULE_DONE);
}

int LuJabberClient::OnIgnore(ikspak_struct*) { return IKS_FILTER_EAT; }

// The state check keeps a stray result with the id "auth" from declaring another kind of login
// complete.
int LuJabberClient::OnResultAuth(ikspak_struct*) {
  if (mLogin == kLegacy) Online();
  return IKS_FILTER_EAT;
}

int LuJabberClient::OnErrorAuth(ikspak_struct* packet) {
  // A rejected login is reported as such; it never creates an account.
  if (mLogin == kLegacy) Fail(ErrorCode(packet->x) == 401 ? kTextWrongLogin : kTextRefused);
  return IKS_FILTER_EAT;
}

// The account now exists, and the login goes on with the mechanisms that OnFeatures noted before
// registering.
int LuJabberClient::OnResultRegister(ikspak_struct*) {
  if (mLogin == kRegistering) Authenticate();
  return IKS_FILTER_EAT;
}

int LuJabberClient::OnErrorRegister(ikspak_struct* packet) {
  if (mLogin == kRegistering) {
    // A conflict, 409, means that the user name is already registered.
    Fail(ErrorCode(packet->x) == 409 ? kTextTaken : "Registration error. The server refused to create the account.");
  }
  return IKS_FILTER_EAT;
}

// Guards roster changes: accepts packets without a sender, from the bare jid of this account or
// from the server itself. Another user's address does not match.
bool LuJabberClient::IsFromOwnAccount(ikspak_struct* packet) const {
  if (!packet->from) return true;  // from the server on our behalf
  Lustring own = mUser + "@" + mServer;
  return Text(packet->from->partial) == own || Text(packet->from->full) == mServer;
}

// Compares without the resource, so each device of a contact counts. The own account is a contact
// too; the subscription state is not considered.
bool LuJabberClient::IsContact(ikspak_struct* packet) const {
  if (!packet->from || !packet->from->partial) return false;
  Lustring bare = Text(packet->from->partial);
  if (bare == mUser + "@" + mServer) return true;
  for (const RosterEntry& e : mRoster) {
    if (e.jid == bare) return true;
  }
  return false;
}

// Adds, updates or removes one contact, found by its exact jid. An item without a jid is ignored,
// and so is a removal of an unknown contact.
void LuJabberClient::SetRosterItem(iks_struct* item) {
  Lustring jid = Text(iks_find_attrib(item, "jid"));
  if (jid.empty()) return;
  Lustring subscription = Text(iks_find_attrib(item, "subscription"));
  for (unsigned i = 0; i < mRoster.size; ++i) {
    if (mRoster[i].jid == jid) {
      if (subscription == "remove") {
        // Erasing inside the loop works because the method returns right afterwards.
        mRoster.erase(i);
      } else {
        // A temporary entry translates the subscription text. Only subscription and group are
        // copied from it, so the presence known for the contact survives. Of several groups only
        // the first is kept.
        RosterEntry fresh(jid, subscription, Text(iks_find_cdata(item, "group")));
        mRoster[i].subscription = fresh.subscription;
        mRoster[i].group = fresh.group;
      }
      return;
    }
  }
  // At kMaxRoster entries new contacts are dropped, while those already held can still be updated
  // or removed.
  if (subscription != "remove" && mRoster.size < kMaxRoster) {
    mRoster.push_back(RosterEntry(jid, subscription, Text(iks_find_cdata(item, "group"))));
  }
}

int LuJabberClient::OnResultRoster(ikspak_struct* packet) {
  if (!IsFromOwnAccount(packet)) return IKS_FILTER_EAT;
  // A roster result is the whole roster: it replaces the one held, and the
  // presences already known of the contacts that stay are kept.
  Luvector<RosterEntry> old = mRoster;
  mRoster.clear();
  iks* query = iks_find(packet->x, "query");
  for (iks* item = iks_first_tag(query); item; item = iks_next_tag(item)) {
    if (iks_strcmp(iks_name(item), "item") == 0) SetRosterItem(item);
  }
  // Carries the presence fields over by jid. Contacts that were not in the old roster stay
  // unavailable until their presence arrives.
  for (RosterEntry& e : mRoster) {
    for (const RosterEntry& o : old) {
      if (o.jid != e.jid) continue;
      e.available = o.available;
      e.show = o.show;
      e.status = o.status;
      e.resource = o.resource;
      break;
    }
  }
  bool on = true;
  mRosterOutlet.Notify(&on, this);
  return IKS_FILTER_EAT;
}

// Handles roster pushes, which change single contacts where OnResultRoster replaces the whole
// list. A push is applied, confirmed with its own id and then announced. Any other set request,
// including a roster push from someone else, is refused, since XMPP expects an answer to every
// request.
int LuJabberClient::OnIqSet(ikspak_struct* packet) {
  if (iks_strcmp(packet->ns, IKS_NS_ROSTER) == 0 && IsFromOwnAccount(packet)) {
    for (iks* item = iks_first_tag(packet->query); item; item = iks_next_tag(item)) {
      if (iks_strcmp(iks_name(item), "item") == 0) SetRosterItem(item);
    }
    iks* x = iks_new("iq");
    iks_insert_attrib(x, "type", "result");
    if (packet->id) iks_insert_attrib(x, "id", packet->id);
    Send(x, true);
    bool on = true;
    mRosterOutlet.Notify(&on, this);
    return IKS_FILTER_EAT;
  }
  ReplyError(packet, "cancel", "service-unavailable");
  return IKS_FILTER_EAT;
}

// Builds the standard error reply: the request's id, an error of the given type and inside it an
// element named after the condition. Without a sender there is no "to", which addresses the
// server.
void LuJabberClient::ReplyError(ikspak_struct* packet, const char* type, const char* condition) {
  if (!packet->id) return;  // an iq without id cannot be answered
  iks* x = iks_new("iq");
  iks_insert_attrib(x, "type", "error");
  iks_insert_attrib(x, "id", packet->id);
  if (packet->from) iks_insert_attrib(x, "to", packet->from->full);
  iks* error = iks_insert(x, "error");
  iks_insert_attrib(error, "type", type);
  iks_insert_attrib(iks_insert(error, condition), "xmlns", kNsStanzas);
  Send(x, true);
}

int LuJabberClient::OnIqGet(ikspak_struct* packet) {
  if (!packet->id) return IKS_FILTER_EAT;
  // A ping is answered for everyone and needs no content: no branch below applies to it, so the
  // bare result goes out.
  bool ping = iks_strcmp(packet->ns, kNsPing) == 0;
  bool known = ping || iks_strcmp(packet->ns, IKS_NS_BROWSE) == 0 || iks_strcmp(packet->ns, IKS_NS_TIME) == 0 ||
               iks_strcmp(packet->ns, IKS_NS_VERSION) == 0 || iks_strcmp(packet->ns, IKS_NS_LAST) == 0;
  // Only contacts learn anything about this client; everyone else, and
  // every query not known here, gets the standard refusal.
  if (!known || (!ping && !IsContact(packet))) {
    ReplyError(packet, "cancel", "service-unavailable");
    return IKS_FILTER_EAT;
  }
  iks* x = iks_new("iq");
  iks_insert_attrib(x, "id", packet->id);
  if (packet->from) iks_insert_attrib(x, "to", packet->from->full);
  iks_insert_attrib(x, "type", "result");
  if (iks_strcmp(packet->ns, IKS_NS_BROWSE) == 0) {
    iks* user = iks_insert(x, "user");
    iks_insert_attrib(user, "xmlns", IKS_NS_BROWSE);
    iks_insert_attrib(user, "jid", mJid.c_str());
    iks_insert_attrib(user, "type", "client");
    iks_insert_attrib(user, "category", "user");
    // The namespaces this client really answers.
    static const char* const kSpoken[] = {IKS_NS_BROWSE, IKS_NS_VERSION, IKS_NS_LAST, IKS_NS_TIME, kNsPing};
    // A length of 0 makes iksemel measure the text itself.
    for (const char* ns : kSpoken) iks_insert_cdata(iks_insert(user, "ns"), ns, 0);
  } else if (iks_strcmp(packet->ns, IKS_NS_TIME) == 0) {
    iks* query = iks_insert(x, "query");
    iks_insert_attrib(query, "xmlns", IKS_NS_TIME);
    time_t now = time(nullptr);
    tm utc, local;
    gmtime_r(&now, &utc);
    localtime_r(&now, &local);
    char text[64];
    // UTC in the form of the jabber:iq:time protocol; a clock value of 0 gives 19700101T00:00:00.
    strftime(text, sizeof text, "%Y%m%dT%H:%M:%S", &utc);
    iks_insert_cdata(iks_insert(query, "utc"), text, 0);
    // strftime returns 0 when there is no zone name, and the element is then left out.
    if (strftime(text, sizeof text, "%Z", &local) > 0) iks_insert_cdata(iks_insert(query, "tz"), text, 0);
    char display[32];
    // asctime_r writes 26 bytes for ordinary years, which fits; its closing newline is cut off
    // before sending.
    if (asctime_r(&local, display)) {
      size_t n = strlen(display);
      if (n && display[n - 1] == '\n') display[n - 1] = 0;
      iks_insert_cdata(iks_insert(query, "display"), display, 0);
    }
  } else if (iks_strcmp(packet->ns, IKS_NS_VERSION) == 0) {
    iks* query = iks_insert(x, "query");
    iks_insert_attrib(query, "xmlns", IKS_NS_VERSION);
    iks_insert_cdata(iks_insert(query, "name"), "Lumora", 0);
    iks_insert_cdata(iks_insert(query, "version"), "1.0", 0);
    utsname system;
    if (uname(&system) == 0) iks_insert_cdata(iks_insert(query, "os"), system.sysname, 0);
  } else if (iks_strcmp(packet->ns, IKS_NS_LAST) == 0) {
    // Seconds since this client last sent a message or a presence.
    iks* query = iks_insert(x, "query");
    iks_insert_attrib(query, "xmlns", IKS_NS_LAST);
    Lustring seconds;
    // A clock set back would give a negative idle time, which is sent as 0. With mLastActive at
    // 1000, a request at 1090 is answered with 90 and one at 990 with 0.
    long idle = static_cast<long>(time(nullptr)) - static_cast<long>(mLastActive);
    seconds << static_cast<int>(idle < 0 ? 0 : idle);
    iks_insert_attrib(query, "seconds", seconds.c_str());
  }
  Send(x, true);
  return IKS_FILTER_EAT;
}

// Puts the request to the handlers of mSubscriptionOutlet, which answer by setting accept in the
// struct during the call. If none does, the request is refused.
int LuJabberClient::OnPresenceSubscribe(ikspak_struct* packet) {
  if (!packet->from || !packet->from->partial) return IKS_FILTER_EAT;
  SubscriptionRequest request;
  request.jid = Text(packet->from->partial);
  request.message = Text(iks_find_cdata(packet->x, "status"));
  request.accept = false;
  mSubscriptionOutlet.Notify(&request, this);
  // A handler may have disconnected the client.
  if (!mConnected) return IKS_FILTER_EAT;
  if (request.accept) {
    // Accepting also asks for the contact's presence in return, so that the subscription can
    // become mutual.
    Send(iks_make_s10n(IKS_TYPE_SUBSCRIBED, request.jid.c_str(), "ok"), true);
    Send(iks_make_s10n(IKS_TYPE_SUBSCRIBE, request.jid.c_str(), "ok?"), true);
  } else {
    Send(iks_make_s10n(IKS_TYPE_UNSUBSCRIBED, request.jid.c_str(), nullptr), true);
  }
  return IKS_FILTER_EAT;
}

int LuJabberClient::OnPresenceAvailable(ikspak_struct* packet) {
  OnPresence(packet, 1);
  return IKS_FILTER_EAT;
}

int LuJabberClient::OnPresenceUnavailable(ikspak_struct* packet) {
  OnPresence(packet, 0);
  return IKS_FILTER_EAT;
}

// Shared by both presence rules. Updates the roster entry of the sender, then hands the packet to
// the room code or tells the outlet.
void LuJabberClient::OnPresence(ikspak_struct* packet, int available) {
  if (!packet->from || !packet->from->partial) return;
  Lustring bare = Text(packet->from->partial);
  for (RosterEntry& e : mRoster) {
    if (e.jid != bare) continue;
    e.available = available;
    e.status = Text(iks_find_cdata(packet->x, "status"));
    e.show = Text(iks_find_cdata(packet->x, "show"));
    // A contact who leaves keeps the last known resource.
    if (available) e.resource = Text(packet->from->resource);
  }
  // Presences from the conference host concern occupants of rooms, so they go to the room and are
  // not announced as contacts.
  if (Text(packet->from->server) == Lustring("conference.") + mServer) {
    OnRoomPresence(packet, available);
    return;
  }
  Presence presence;
  presence.jid = bare;
  presence.availability = available;
  mPresenceOutlet.Notify(&presence, this);
}

// ---- sending ----

void LuJabberClient::Send(iks_struct* node, bool deleteAfter) {
  // Outside a session the node is dropped without an error. It is still deleted when deleteAfter
  // is set, so callers can pass a new stanza and forget it.
  if (mConnected && node) {
    const char* name = iks_name(node);
    // Only messages and presences count as activity. Automatic iq replies do not, or a query for
    // the idle time would itself reset it.
    if (iks_strcmp(name, "message") == 0 || iks_strcmp(name, "presence") == 0) {
      mLastActive = static_cast<unsigned>(time(nullptr));
    }
    mConnection.Send(node);
  }
  if (deleteAfter && node) iks_delete(node);
}

// With a null type the attribute is left out, which XMPP reads as a normal message. The caller
// owns the result.
static iks* NewMessage(const Lustring& to, const char* type) {
  iks* x = iks_new("message");
  iks_insert_attrib(x, "id", "");
  iks_insert_attrib(x, "to", to.c_str());
  if (type) iks_insert_attrib(x, "type", type);
  return x;
}

void LuJabberClient::Message(const Lustring& to, const Lustring& body, const Lustring& subject) {
  if (!mConnected) return;
  iks* x = NewMessage(to, nullptr);
  iks_insert_cdata(iks_insert(x, "subject"), subject.c_str(), subject.length());
  iks_insert_cdata(iks_insert(x, "body"), body.c_str(), body.length());
  Send(x, true);
}

void LuJabberClient::Chat(const Lustring& to, const Lustring& thread, const Lustring& body) {
  Chat(to, thread, body, nullptr);
}

void LuJabberClient::Chat(const Lustring& to, const Lustring& thread, iks_struct* node) {
  Chat(to, thread, Lustring(), node);
}

// The two shorter forms end here, so an element sent without text still goes with an empty body.
void LuJabberClient::Chat(const Lustring& to, const Lustring& thread, const Lustring& body, iks_struct* node) {
  if (!mConnected) return;
  iks* x = NewMessage(to, "chat");
  iks_insert_cdata(iks_insert(x, "thread"), thread.c_str(), thread.length());
  iks_insert_cdata(iks_insert(x, "body"), body.c_str(), body.length());
  // iks_insert_node only links a node, and deleting x frees everything on its stack. The copy is
  // made on that stack, so the caller keeps its own node untouched.
  if (node) iks_insert_node(x, iks_copy_within(node, iks_stack(x)));
  Send(x, true);
}

static Lustring RoomAddress(const Lustring& room, const Lustring& server, const Lustring& nick) {
  Lustring to = room + "@conference." + server;
  if (!nick.empty()) to += Lustring("/") + nick;
  return to;
}

void LuJabberClient::GroupChat(const Lustring& room, const Lustring& body, const Lustring& nick) {
  if (!mConnected) return;
  // The type has to match the address: "groupchat" goes to everyone in the room, "chat" to the
  // single occupant named by nick.
  iks* x = NewMessage(RoomAddress(room, mServer, nick), nick.empty() ? "groupchat" : "chat");
  iks_insert_cdata(iks_insert(x, "body"), body.c_str(), body.length());
  Send(x, true);
}

void LuJabberClient::GroupChat(const Lustring& room, iks_struct* node, const Lustring& nick) {
  if (!mConnected) return;
  iks* x = NewMessage(RoomAddress(room, mServer, nick), nick.empty() ? "groupchat" : "chat");
  // Here the element goes inside the body, whereas Chat puts it next to the body.
  iks* body = iks_insert(x, "body");
  if (node) iks_insert_node(body, iks_copy_within(node, iks_stack(x)));
  Send(x, true);
}

void LuJabberClient::Browse(const Lustring& to) {
  if (!mConnected) return;
  iks* x = iks_make_iq(IKS_TYPE_GET, IKS_NS_BROWSE);
  // The id leads the result to OnIgnore.
  iks_insert_attrib(x, "id", "browse");
  iks_insert_attrib(x, "to", to.c_str());
  Send(x, true);
}

void LuJabberClient::Roster() {
  if (!mConnected) return;
  iks* x = iks_make_iq(IKS_TYPE_GET, IKS_NS_ROSTER);
  // The id leads the answer to OnResultRoster, which replaces the list and notifies mRosterOutlet.
  iks_insert_attrib(x, "id", "roster");
  Send(x, true);
}

void LuJabberClient::Subscribe(const Lustring& to, const Lustring& message) {
  if (!mConnected) return;
  Send(iks_make_s10n(IKS_TYPE_SUBSCRIBE, to.c_str(), message.c_str()), true);
}

// Asks for the current presence of a contact; an answer arrives as an ordinary presence and goes
// through OnPresence.
void LuJabberClient::Probe(const Lustring& to) {
  if (!mConnected) return;
  iks* x = iks_new("presence");
  iks_insert_attrib(x, "type", "probe");
  iks_insert_attrib(x, "to", to.c_str());
  Send(x, true);
}

Lustring LuJabberClient::Base64(const unsigned char* data, int length) { return LuBase64Encode(data, length); }

int LuJabberClient::Base64(unsigned char* out, int size, const Lustring& text) {
  return LuBase64Decode(out, size, text);
}
