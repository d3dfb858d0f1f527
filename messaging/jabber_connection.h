// The XMPP client's connection: a TCP socket opened on a worker thread (so
// that name look-up and connecting never hold the main loop), an optional
// TLS layer over GnuTLS that verifies the server's certificate and host
// name, and the framing of the XML stream into whole elements with
// iksemel's SAX parser and element tree. Main thread only, except the
// worker, which touches nothing but its own job record.
#ifndef LUMORA_MESSAGING_JABBER_CONNECTION_H
#define LUMORA_MESSAGING_JABBER_CONNECTION_H

#include <cstddef>
#include <memory>
#include <string>

#include "foundation/lustring.h"

struct iks_struct;
struct iksparser_struct;

class LuJabberConnection {
 public:
  // What the connection reports through its hook. The element passed with
  // kStart (the stream header, without children), kElement and
  // kStreamError belongs to the connection and is deleted after the hook.
  enum Event {
    kConnected,    // the socket is open: send the stream header
    kSecured,      // the TLS handshake succeeded: restart the stream
    kStart,        // the server's stream header
    kElement,      // a whole top-level element
    kStreamError,  // a stream:error element
    kStop          // the server closed its stream
  };
  enum Failure { kNone, kNoServer, kNoConnection, kIoError, kTlsError, kBadCertificate, kBadXml, kTooLarge, kClosed };
  typedef void (*Hook)(void* context, Event event, iks_struct* node);

  // Largest number of bytes one top-level element may take by default.
  static constexpr size_t kDefaultStanzaLimit = 256 * 1024;
  // More queued output than this means the server does not read.
  static constexpr size_t kOutputLimit = 4 * 1024 * 1024;

  LuJabberConnection(Hook hook, void* context);
  ~LuJabberConnection();
  LuJabberConnection(const LuJabberConnection&) = delete;
  LuJabberConnection& operator=(const LuJabberConnection&) = delete;

  // Starts looking up and connecting to host:port on a worker thread; an
  // open connection is closed first.
  void Open(const Lustring& host, int port);
  // A connection without a socket: what is sent is kept for TakeSent (up
  // to kOutputLimit), and Feed gives the received bytes. For tests and
  // fuzzing.
  void OpenDetached();
  std::string TakeSent();
  // Closes the socket and forgets what was buffered; safe inside the hook.
  void Close();

  // One step without waiting: finishes the connect or the handshake, sends
  // what is buffered and reads and frames what has arrived. False after a
  // failure (then the connection is closed and GetFailure says why).
  bool Poll();
  // Frames received bytes as Poll does with what it reads.
  bool Feed(const char* data, size_t length);

  // Queues an element or raw text for sending (dropped while not open).
  void Send(iks_struct* node);
  void SendRaw(const char* text, size_t length);
  // Sends the stream header addressed to the server and resets the parser
  // for the server's new stream.
  void StartStream(const Lustring& server);

  // Begins the TLS handshake on the open socket; its end is reported with
  // kSecured, or with a failure. trustFile: extra trusted certificates
  // (PEM), empty for the system's trust store only.
  void StartTls(const Lustring& host, const Lustring& trustFile);

  bool IsOpen() const { return mState == kOpenState || mState == kHandshakeState; }
  bool IsConnecting() const { return mState == kConnectingState; }
  bool IsSecure() const { return mSecure; }
  // True when the peer is a loopback address (a detached connection too).
  bool IsLoopback() const { return mLoopback; }
  Failure GetFailure() const { return mFailure; }
  void SetStanzaLimit(size_t bytes) { mStanzaLimit = bytes; }

 private:
  struct Job;
  struct Tls;
  enum State { kClosedState, kConnectingState, kOpenState, kHandshakeState };

  static int TagStaticHook(void* context, char* name, char** attributes, int type);
  static int CDataStaticHook(void* context, char* data, size_t length);
  int TagHook(char* name, char** attributes, int type);
  int CDataHook(char* data, size_t length);

  bool Fail(Failure failure);
  bool FinishConnect();
  bool Handshake();
  bool Flush();
  bool Read();
  void Deliver(Event event, iks_struct* node);
  void ResetParser();

  Hook mHook;
  void* mContext;
  State mState;
  Failure mFailure;
  int mFd;
  bool mDetached;
  bool mSecure;
  bool mLoopback;
  std::shared_ptr<Job> mJob;
  Tls* mTls;
  iksparser_struct* mParser;
  iks_struct* mCurrent;  // the element being built
  int mDepth;            // 0 before the stream header, 1 between elements
  bool mStop;            // the hook closed or restarted the stream: stop parsing
  bool mRestart;         // reset the parser before the next bytes
  size_t mStanzaLimit;
  unsigned long long mFed;   // bytes given to the parser so far
  unsigned long long mMark;  // where the current element began at the latest
  std::string mOut;          // bytes waiting to be sent
};

#endif
