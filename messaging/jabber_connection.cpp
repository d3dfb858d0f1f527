/*
 * Runs one XML stream over a non-blocking socket, which can move to TLS, and hands its top-level
 * elements to a hook. Open resolves and connects on a detached thread that leaves a socket in the
 * shared Job; from then on Poll picks up the socket, advances the handshake, sends mOut and reads.
 * Received bytes pass through Read and Feed to the parser, whose TagHook and CDataHook build a
 * tree in mCurrent. The hook may close the connection or restart the stream in the middle of a
 * parse, so mStop ends the running parse and mRestart puts off the parser reset until the next
 * Feed.
 */
#include "messaging/jabber_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gnutls/gnutls.h>
#include <iksemel.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// The worker gives up on one address after this long.
const int kConnectTimeoutMs = 10000;
// At most this much is read in one step, so a busy server cannot hold the
// main loop.
const size_t kReadPerPoll = 64 * 1024;
// The parser gets received bytes in pieces of this size, which bounds how
// far the element size check may run behind.
const size_t kFeedPiece = 1024;

bool IsLoopbackAddress(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    const sockaddr_in* a = reinterpret_cast<const sockaddr_in*>(&address);
    return (ntohl(a->sin_addr.s_addr) >> 24) == 127;
  }
  if (address.ss_family == AF_INET6) {
    const sockaddr_in6* a = reinterpret_cast<const sockaddr_in6*>(&address);
    if (IN6_IS_ADDR_LOOPBACK(&a->sin6_addr)) return true;
    // An IPv4 peer on an IPv6 socket appears as ::ffff:a.b.c.d with the IPv4 address in bytes 12
    // to 15, so byte 12 is compared with 127.
    return IN6_IS_ADDR_V4MAPPED(&a->sin6_addr) && a->sin6_addr.s6_addr[12] == 127;
  }
  return false;
}

// Connects a non-blocking socket to one address, waiting at most the
// timeout; -1 on failure.
int ConnectOne(const addrinfo* a) {
  int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
  if (fd < 0) return -1;
  if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) return fd;
  if (errno == EINPROGRESS) {
    pollfd p = {fd, POLLOUT, 0};
    if (poll(&p, 1, kConnectTimeoutMs) == 1) {
      int error = 0;
      socklen_t n = sizeof error;
      // A socket also polls as writable when the connect has failed; SO_ERROR tells the two cases
      // apart. The caller owns the returned descriptor, which stays non-blocking.
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &n) == 0 && error == 0) return fd;
    }
  }
  close(fd);
  return -1;
}

}  // namespace

// What the worker thread and the connection share. The worker owns the
// record together with the connection, so a connection closed while the
// worker still waits does not leave it writing into freed memory; a socket
// that arrives after that is closed by the worker.
struct LuJabberConnection::Job {
  // Guards the fields below, which the worker and the main thread both touch.
  std::mutex mutex;
  bool done = false;
  bool cancelled = false;
  // Belongs to the record while it is not -1. FinishConnect and Close set it back to -1 when they
  // take or close it, so it is not closed twice.
  int fd = -1;
  Failure failure = kNone;
};

struct LuJabberConnection::Tls {
  gnutls_session_t session = nullptr;
  gnutls_certificate_credentials_t credentials = nullptr;
  // GnuTLS keeps the pointer given to gnutls_session_set_verify_cert instead of copying the name,
  // so the string has to live as long as the session.
  Lustring host;
  ~Tls() {
    // The session refers to the credentials, so it goes first.
    if (session) gnutls_deinit(session);
    if (credentials) gnutls_certificate_free_credentials(credentials);
  }
};

LuJabberConnection::LuJabberConnection(Hook hook, void* context)
    : mHook(hook),
      mContext(context),
      mState(kClosedState),
      mFailure(kNone),
      mFd(-1),
      mDetached(false),
      mSecure(false),
      mLoopback(false),
      mTls(nullptr),
      mParser(nullptr),
      mCurrent(nullptr),
      mDepth(0),
      mStop(false),
      mRestart(false),
      mStanzaLimit(kDefaultStanzaLimit),
      mFed(0),
      mMark(0) {
  mParser = iks_sax_new(this, TagStaticHook, CDataStaticHook);
}

// Close leaves the parser alone, so it is deleted here. The object must therefore not be destroyed
// from a hook called by Feed, because iks_parse would still be running on that parser.
LuJabberConnection::~LuJabberConnection() {
  Close();
  iks_parser_delete(mParser);
}

void LuJabberConnection::Open(const Lustring& host, int port) {
  Close();
  mFailure = kNone;
  mState = kConnectingState;
  mJob = std::make_shared<Job>();
  std::shared_ptr<Job> job = mJob;
  std::string name(host.c_str());
  // The lambda captures copies and not this, so the connection may be closed or destroyed while
  // the thread is blocked in getaddrinfo or poll.
  std::thread([job, name, port]() {
    addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    int fd = -1;
    Failure failure = kNone;
    if (getaddrinfo(name.c_str(), service.c_str(), &hints, &list) != 0 || !list) {
      failure = kNoServer;
    } else {
      // Addresses are tried in turn until one connects. Each may take the full timeout, so three
      // silent addresses can hold the worker for 30 seconds, though not the main loop.
      for (addrinfo* a = list; a && fd < 0; a = a->ai_next) fd = ConnectOne(a);
      if (fd < 0) failure = kNoConnection;
    }
    if (list) freeaddrinfo(list);
    // Locked after the slow work is over, so Close and FinishConnect never wait for the network.
    std::lock_guard<std::mutex> lock(job->mutex);
    if (job->cancelled) {
      if (fd >= 0) close(fd);
      return;
    }
    job->fd = fd;
    job->failure = failure;
    job->done = true;
  }).detach();
}

// The state is open at once and no kConnected event is delivered. Input comes through Feed, and
// output collects in mOut until TakeSent.
void LuJabberConnection::OpenDetached() {
  Close();
  mFailure = kNone;
  mDetached = true;
  mLoopback = true;
  mState = kOpenState;
}

void LuJabberConnection::Close() {
  if (mJob) {
    std::lock_guard<std::mutex> lock(mJob->mutex);
    // A worker that has not finished sees this flag and closes its own socket; one that has
    // finished left the socket in fd, which is closed on the next line.
    mJob->cancelled = true;
    if (mJob->fd >= 0) close(mJob->fd);
    mJob->fd = -1;
  }
  mJob.reset();
  // One try to send what is left (the end of our stream), without waiting.
  if (mState == kOpenState && mFd >= 0 && !mOut.empty()) {
    if (mSecure) {
      gnutls_record_send(mTls->session, mOut.data(), mOut.size());
    } else {
      ssize_t ignored = send(mFd, mOut.data(), mOut.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      (void)ignored;
    }
  }
  if (mTls && mSecure && mFd >= 0) gnutls_bye(mTls->session, GNUTLS_SHUT_WR);
  delete mTls;
  mTls = nullptr;
  if (mFd >= 0) close(mFd);
  mFd = -1;
  mState = kClosedState;
  mDetached = false;
  mSecure = false;
  mLoopback = false;
  for (char& c : mOut) c = 0;  // may hold a login
  mOut.clear();
  // The hook never runs while an element is half built, so this is safe
  // inside it too.
  if (mCurrent) iks_delete(mCurrent);
  mCurrent = nullptr;
  // Close may run inside the hook, with iks_parse further up the stack. mStop makes the tag and
  // text hooks refuse further input, and the parser is reset by the next Feed instead of here.
  mStop = true;
  mRestart = true;
}

// Returns false so that callers can write "return Fail(...)". The hook is not told; the failure
// travels up as the false result, or through the mFailure checks made after the hook returns.
bool LuJabberConnection::Fail(Failure failure) {
  Close();
  mFailure = failure;
  return false;
}

// One call can pass through several states, because each step tests mState afresh. The first Flush
// sends what was queued earlier, the second the replies the hook queued during Read. A close by
// the hook without a failure still returns true.
bool LuJabberConnection::Poll() {
  if (mState == kConnectingState && !FinishConnect()) return false;
  if (mState == kHandshakeState && !Handshake()) return false;
  if (mState != kOpenState) return true;
  if (!Flush()) return false;
  if (mState == kOpenState && !mDetached && !Read()) return false;
  if (mState == kOpenState && !Flush()) return false;
  return true;
}

bool LuJabberConnection::FinishConnect() {
  int fd;
  Failure failure;
  {
    std::lock_guard<std::mutex> lock(mJob->mutex);
    // The worker is still busy: this is not a failure, and the next Poll looks again.
    if (!mJob->done) return true;
    fd = mJob->fd;
    failure = mJob->failure;
    mJob->fd = -1;
  }
  // Done after the lock is released, since dropping the last reference destroys the mutex.
  mJob.reset();
  if (fd < 0) return Fail(failure == kNone ? kIoError : failure);
  mFd = fd;
  sockaddr_storage peer;
  socklen_t n = sizeof peer;
  mLoopback = getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &n) == 0 && IsLoopbackAddress(peer);
  // Set before the event, so that the hook can already start the stream or send from inside it.
  mState = kOpenState;
  mRestart = true;
  Deliver(kConnected, nullptr);
  return mFailure == kNone;
}

void LuJabberConnection::StartTls(const Lustring& host, const Lustring& trustFile) {
  if (mState != kOpenState || mDetached || mTls) {
    Fail(kTlsError);
    return;
  }
  mTls = new Tls;
  mTls->host = host;
  bool ok = gnutls_certificate_allocate_credentials(&mTls->credentials) == 0 &&
            gnutls_certificate_set_x509_system_trust(mTls->credentials) >= 0;
  if (ok && !trustFile.empty()) {
    // The call returns the number of certificates loaded, so a file that yields none counts as a
    // failure.
    ok = gnutls_certificate_set_x509_trust_file(mTls->credentials, trustFile.c_str(), GNUTLS_X509_FMT_PEM) > 0;
  }
  ok = ok && gnutls_init(&mTls->session, GNUTLS_CLIENT | GNUTLS_NONBLOCK) == 0 &&
       gnutls_set_default_priority(mTls->session) == 0 &&
       gnutls_credentials_set(mTls->session, GNUTLS_CRD_CERTIFICATE, mTls->credentials) == 0 &&
       gnutls_server_name_set(mTls->session, GNUTLS_NAME_DNS, host.c_str(), host.length()) == 0;
  if (!ok) {
    Fail(kTlsError);
    return;
  }
  // The handshake fails unless the chain leads to a trusted certificate and
  // the server's certificate names the host.
  gnutls_session_set_verify_cert(mTls->session, mTls->host.c_str(), 0);
  gnutls_transport_set_int(mTls->session, mFd);
  mState = kHandshakeState;
  mStop = true;  // what follows <proceed/> is TLS, not XML
}

bool LuJabberConnection::Handshake() {
  // Whatever was queued before the handshake (nothing, in the protocol)
  // must not go out in the clear afterwards.
  mOut.clear();
  int r = gnutls_handshake(mTls->session);
  // The handshake needs more network traffic; the state stays as it is and the next Poll
  // continues.
  if (r == GNUTLS_E_AGAIN || r == GNUTLS_E_INTERRUPTED) return true;
  if (r == GNUTLS_E_CERTIFICATE_VERIFICATION_ERROR) return Fail(kBadCertificate);
  if (r < 0) return Fail(kTlsError);
  mSecure = true;
  mState = kOpenState;
  // The stream begins anew inside TLS, so nothing the parser kept from the clear stream may carry
  // over.
  mRestart = true;
  Deliver(kSecured, nullptr);
  return mFailure == kNone;
}

void LuJabberConnection::Send(iks_struct* node) {
  if (!node || !IsOpen()) return;
  char* text = iks_string(nullptr, node);
  if (!text) return;
  size_t n = strlen(text);
  SendRaw(text, n);
  memset(text, 0, n);
  iks_free(text);
}

void LuJabberConnection::SendRaw(const char* text, size_t length) {
  if (!IsOpen() || !text) return;
  // The queue grows when the peer does not read. At the limit a socket connection fails, while a
  // detached one drops both the queue and the new text and stays open.
  if (mOut.size() + length > kOutputLimit) {
    if (mDetached) {
      mOut.clear();
      return;
    }
    Fail(kIoError);
    return;
  }
  mOut.append(text, length);
}

void LuJabberConnection::StartStream(const Lustring& server) {
  // The server name goes through the element writer, which escapes it.
  iks* stream = iks_new("stream:stream");
  iks_insert_attrib(stream, "xmlns", "jabber:client");
  iks_insert_attrib(stream, "xmlns:stream", "http://etherx.jabber.org/streams");
  iks_insert_attrib(stream, "version", "1.0");
  iks_insert_attrib(stream, "to", server.c_str());
  char* text = iks_string(nullptr, stream);
  iks_delete(stream);
  if (!text) return;
  // "<stream:stream .../>": the stream stays open, so drop the "/".
  size_t n = strlen(text);
  if (n >= 2 && text[n - 2] == '/') {
    // For example "<a/>" has length 4: the "/" at index 2 becomes ">" and the length drops to 3,
    // which leaves "<a>".
    text[n - 2] = '>';
    --n;
  }
  static const char kDeclaration[] = "<?xml version='1.0'?>";
  SendRaw(kDeclaration, sizeof kDeclaration - 1);
  SendRaw(text, n);
  iks_free(text);
  mRestart = true;
  // The answer is a new XML document, so the rest of the piece being parsed is abandoned and the
  // next Feed starts with a fresh parser.
  mStop = true;
}

std::string LuJabberConnection::TakeSent() {
  std::string sent;
  if (mDetached) sent.swap(mOut);
  return sent;
}

bool LuJabberConnection::Flush() {
  if (mDetached) return true;
  size_t sent = 0;
  while (sent < mOut.size()) {
    ssize_t r;
    if (mSecure) {
      r = gnutls_record_send(mTls->session, mOut.data() + sent, mOut.size() - sent);
      if (r == GNUTLS_E_AGAIN || r == GNUTLS_E_INTERRUPTED) break;
    } else {
      r = send(mFd, mOut.data() + sent, mOut.size() - sent, MSG_NOSIGNAL);
      // The socket's buffer is full or the call was interrupted; the unsent rest stays at the
      // front of mOut for a later Flush.
      if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
    }
    if (r <= 0) return Fail(kIoError);
    sent += static_cast<size_t>(r);
  }
  if (sent) {
    memset(&mOut[0], 0, sent);
    mOut.erase(0, sent);
  }
  return true;
}

bool LuJabberConnection::Read() {
  char buffer[4096];
  size_t total = 0;
  // Full reads of 4096 bytes reach the limit of 65536 after 16 rounds. The state is tested each
  // time because the hook may have closed the socket or called StartTls, after which the waiting
  // bytes belong to the handshake.
  while (mState == kOpenState && total < kReadPerPoll) {
    ssize_t r;
    if (mSecure) {
      r = gnutls_record_recv(mTls->session, buffer, sizeof buffer);
      if (r == GNUTLS_E_AGAIN || r == GNUTLS_E_INTERRUPTED) return true;
      if (r < 0) return Fail(kIoError);
    } else {
      r = recv(mFd, buffer, sizeof buffer, 0);
      if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
      if (r < 0) return Fail(kIoError);
    }
    if (r == 0) return Fail(kClosed);
    total += static_cast<size_t>(r);
    if (!Feed(buffer, static_cast<size_t>(r))) return false;
  }
  return true;
}

void LuJabberConnection::ResetParser() {
  iks_parser_reset(mParser);
  // The nodes of a tree share one memory stack, so this frees the whole element even when mCurrent
  // is a nested child.
  if (mCurrent) iks_delete(mCurrent);
  mCurrent = nullptr;
  mDepth = 0;
  mMark = mFed;
  mRestart = false;
}

// Returns false once the connection has failed. A stop requested by the hook without a failure
// drops the rest of the data and returns true.
bool LuJabberConnection::Feed(const char* data, size_t length) {
  if (mState != kOpenState) return mFailure == kNone;
  if (mRestart) ResetParser();
  mStop = false;
  size_t at = 0;
  while (at < length) {
    // mFed moves after a piece is parsed, so mMark, set from it in the hooks, is the start of the
    // piece. If an element ends anywhere in the piece from 2048 to 3072, mMark is 2048 and 1024
    // bytes already count towards the next one. In return, an unfinished element passes the limit
    // by at most one piece.
    if (mFed - mMark > mStanzaLimit) return Fail(kTooLarge);
    size_t n = length - at < kFeedPiece ? length - at : kFeedPiece;
    int r = iks_parse(mParser, data + at, n, 0);
    mFed += n;
    at += n;
    if (mStop) break;  // closed, restarted or handed over to TLS by the hook
    if (r != IKS_OK) return Fail(r == IKS_HOOK && mFailure != kNone ? mFailure : kBadXml);
  }
  if (mFailure != kNone) return false;
  if (mState == kOpenState && mFed - mMark > mStanzaLimit) return Fail(kTooLarge);
  return true;
}

void LuJabberConnection::Deliver(Event event, iks_struct* node) {
  if (mHook) mHook(mContext, event, node);
}

int LuJabberConnection::TagStaticHook(void* context, char* name, char** attributes, int type) {
  return static_cast<LuJabberConnection*>(context)->TagHook(name, attributes, type);
}

int LuJabberConnection::CDataStaticHook(void* context, char* data, size_t length) {
  return static_cast<LuJabberConnection*>(context)->CDataHook(data, length);
}

static void InsertAttributes(iks* x, char** attributes) {
  // The array holds names and values in turn and ends with a null; the pointer itself may be null
  // for a tag without attributes.
  for (int i = 0; attributes && attributes[i] && attributes[i + 1]; i += 2) {
    iks_insert_attrib(x, attributes[i], attributes[i + 1]);
  }
}

// mDepth is 0 before the stream header, 1 between top-level elements and higher inside one.
// mCurrent is the innermost open element, or null at depth 0 and 1.
int LuJabberConnection::TagHook(char* name, char** attributes, int type) {
  if (mStop || mState != kOpenState) return IKS_HOOK;
  if (mDepth == 0) {
    // Only a stream header may open the stream.
    if (type != IKS_OPEN || strcmp(name, "stream:stream") != 0) return IKS_BADXML;
    iks* header = iks_new(name);
    InsertAttributes(header, attributes);
    mDepth = 1;
    mMark = mFed;
    Deliver(kStart, header);
    iks_delete(header);
    return mStop ? IKS_HOOK : IKS_OK;
  }
  if (type == IKS_CLOSE) {
    // With no element open, the one closing tag allowed is that of the stream itself.
    if (!mCurrent) {
      if (strcmp(name, "stream:stream") != 0) return IKS_BADXML;
      mDepth = 0;
      Deliver(kStop, nullptr);
      mStop = true;
      return IKS_HOOK;
    }
    if (strcmp(name, iks_name(mCurrent)) != 0) return IKS_BADXML;
    iks* parent = iks_parent(mCurrent);
    if (parent) {
      // A closed child is already linked into its parent, so stepping back up is enough.
      mCurrent = parent;
      --mDepth;
      return IKS_OK;
    }
  } else {
    bool top = !mCurrent;
    iks* x = top ? iks_new(name) : iks_insert(mCurrent, name);
    if (!x) return IKS_NOMEM;
    InsertAttributes(x, attributes);
    if (type == IKS_OPEN) {
      mCurrent = x;
      ++mDepth;
      return IKS_OK;
    }
    if (!top) return IKS_OK;  // an empty child
    mCurrent = x;             // an empty top-level element
  }
  // A whole top-level element.
  iks* element = mCurrent;
  // Cleared before the event, because Close called from the hook deletes mCurrent and would free
  // the element still in use. The element is deleted right after the hook returns, so the hook
  // must not keep it.
  mCurrent = nullptr;
  mDepth = 1;
  mMark = mFed;
  Deliver(strcmp(iks_name(element), "stream:error") == 0 ? kStreamError : kElement, element);
  iks_delete(element);
  return mStop ? IKS_HOOK : IKS_OK;
}

int LuJabberConnection::CDataHook(char* data, size_t length) {
  if (mStop || mState != kOpenState) return IKS_HOOK;
  if (mCurrent) {
    return iks_insert_cdata(mCurrent, data, length) ? IKS_OK : IKS_NOMEM;
  }
  // Moving the mark keeps white space sent to hold an idle connection open from adding up to the
  // stanza limit.
  if (mDepth == 1) mMark = mFed;  // white space between elements
  return IKS_OK;
}
