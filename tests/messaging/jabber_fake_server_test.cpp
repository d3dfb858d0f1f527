// What a real server will not do, played by a scripted server on
// 127.0.0.1: the client's failures must be reported and leave it idle.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "jabber_test_support.h"

namespace {

// One step of the script: wait until the client has sent the text (empty:
// do not wait), then send the answer; close ends the connection there.
struct Step {
  // Looked for in everything received so far, not just in what came after the previous step, so a
  // text the client has already sent satisfies a later step at once.
  std::string expect;
  std::string answer;
  // True also drops the rest of the script: steps after this one are not played.
  bool close;
};

// Accepts one connection and plays the script on its own thread; keeps
// everything the client sent. Every wait is bounded.
class ScriptedServer {
 public:
  // The socket is bound and listening before the thread starts, so Port() can be used as soon as
  // the object exists, and a client that connects before accept() runs waits in the backlog.
  explicit ScriptedServer(std::vector<Step> script) : mScript(std::move(script)) {
    mListener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    // The port in the address is still 0, so the system picks a free one; getsockname() reads the
    // choice back. When a call fails, mPort stays -1.
    if (bind(mListener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(mListener, 1) == 0 &&
        getsockname(mListener, reinterpret_cast<sockaddr*>(&a), &n) == 0) {
      mPort = ntohs(a.sin_port);
    }
    mThread = std::thread([this] { Play(); });
  }
  // The thread uses mListener, so the socket may be closed only after the join. mStop shortens the
  // waits, so that the join does not have to sit through them.
  ~ScriptedServer() {
    mStop = true;
    if (mThread.joinable()) mThread.join();
    close(mListener);
  }
  int Port() const { return mPort; }
  // What the client sent, once the script has ended.
  std::string Received() {
    // The join comes before the read because mReceived has no lock of its own: while the thread
    // runs, it belongs to the thread. A second call finds nothing to join and returns the same
    // text.
    mStop = true;
    if (mThread.joinable()) mThread.join();
    return mReceived;
  }
  bool SawEnd() const { return mSawEnd; }

 private:
  // Reads for up to the time given; false at the end of the connection.
  bool ReadSome(int fd, int ms) {
    pollfd p = {fd, POLLIN, 0};
    // Silence counts as an open connection, so the loops of Play() decide how long to go on; they
    // also get to look at mStop between two short waits.
    if (poll(&p, 1, ms) != 1) return true;
    char buffer[4096];
    ssize_t r = recv(fd, buffer, sizeof buffer, 0);
    // Zero is an orderly close by the client, a negative value an error such as a reset; both
    // count as the end.
    if (r <= 0) {
      mSawEnd = true;
      return false;
    }
    mReceived.append(buffer, static_cast<size_t>(r));
    return true;
  }
  // Runs on mThread: takes one client, plays the steps in order, then goes on reading so that the
  // client's last words and its closing are recorded too.
  void Play() {
    pollfd p = {mListener, POLLIN, 0};
    int ready = 0;
    // At most 500 rounds of 20 ms, about 10 s. The short rounds let a change of mStop be noticed
    // within about 20 ms.
    for (int i = 0; i < 500 && !mStop && ready != 1; ++i) ready = poll(&p, 1, 20);
    if (ready != 1) return;
    int fd = accept(mListener, nullptr, nullptr);
    if (fd < 0) return;
    bool open = true;
    bool closing = false;
    for (const Step& s : mScript) {
      // Again about 10 s at most, counted anew for each step. An empty expect is found at position
      // 0 of any text, so the loop body does not run and the answer goes out at once.
      for (int i = 0; i < 500 && open && !mStop && mReceived.find(s.expect) == std::string::npos; ++i) {
        open = ReadSome(fd, 20);
      }
      // The client may have hung up already. Without MSG_NOSIGNAL, writing to the closed
      // connection would raise SIGPIPE and end the whole test program instead of returning an
      // error.
      if (!s.answer.empty()) send(fd, s.answer.data(), s.answer.size(), MSG_NOSIGNAL);
      closing = s.close;
      // After a closing step the listening loop below is skipped as well, so the client meets the
      // end of the connection right behind the answer.
      if (closing || !open) break;
    }
    // Then listen to what the client says until it closes or time is up.
    for (int i = 0; i < 100 && open && !closing && !mStop; ++i) open = ReadSome(fd, 20);
    close(fd);
  }

  std::vector<Step> mScript;
  int mListener = -1;
  int mPort = -1;
  std::thread mThread;
  // Set by the test's thread and read by the script's; mSawEnd goes the other way. Both are atomic
  // because they are used while the two threads run.
  std::atomic<bool> mStop{false};
  std::atomic<bool> mSawEnd{false};
  std::string mReceived;
};

// Without a version attribute the stream counts as older than XMPP 1.0: no features follow, and
// the client logs in with jabber:iq:auth, which the scripts using this header wait for.
const std::string kOldHeader =
    "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
    "xmlns:stream='http://etherx.jabber.org/streams' id='abc123' from='localhost'>";
// With version 1.0 the client waits for stream features, so the tests append these, or an error or
// a stream end, to this header.
const std::string kHeader =
    "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
    "xmlns:stream='http://etherx.jabber.org/streams' id='abc123' from='localhost' version='1.0'>";

// The address is where the socket goes, while "localhost" is the name of the server; the expected
// messages show the name, not 127.0.0.1. The password is a striking text so that a test can search
// the sent data for it.
void Connect(RecordingClient& c, int port, bool insecure) {
  c.SetAddress("127.0.0.1");
  c.SetPort(port);
  c.SetInsecureLoopback(insecure);
  c.Connect("me", "secret-pw", "localhost", "desk");
}

// An error alone is not enough: once it is reported, the client must be neither connecting nor
// connected.
bool Ends(RecordingClient& c) {
  return PumpUntil({&c}, [&] { return !c.errors.empty(); }) && !c.IsConnecting() && !c.IsConnected();
}

// The script offers the old login and answers it with code 401, the refusal of a wrong name or
// password.
TEST(JabberFakeServer, RejectedOldLoginIsReportedWithoutRegistering) {
  ScriptedServer server({{"<stream:stream", kOldHeader, false},
                         {"jabber:iq:auth",
                          "<iq type='error' id='auth'><error code='401' type='auth'>"
                          "<not-authorized xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></iq>",
                          false}});
  RecordingClient c;
  Connect(c, server.Port(), true);
  ASSERT_TRUE(Ends(c));
  // The whole list is compared, so a second report of the same failure would fail the test too.
  EXPECT_EQ(std::vector<std::string>{"Login error. The user name or the password is wrong."}, c.errors);
  std::string sent = server.Received();
  // The digest is a hash over the stream id and the password, which lets the client log in without
  // the password itself appearing on the wire. The refusal must not lead it to try registering the
  // account either.
  EXPECT_TRUE(Contains(sent, "<digest>")) << sent;
  EXPECT_FALSE(Contains(sent, "jabber:iq:register")) << sent;
  EXPECT_FALSE(Contains(sent, "secret-pw")) << sent;
}

// The server offers PLAIN and no starttls. With the loopback switch off the client must give up
// before it sends any login data.
TEST(JabberFakeServer, PlainStreamIsRefusedWithoutTheLoopbackSwitch) {
  ScriptedServer server({{"<stream:stream",
                          kHeader + "<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>"
                                    "<mechanism>PLAIN</mechanism></mechanisms></stream:features>",
                          false}});
  RecordingClient c;
  Connect(c, server.Port(), false);
  ASSERT_TRUE(Ends(c));
  EXPECT_EQ(std::vector<std::string>{"The server does not offer an encrypted connection: localhost"}, c.errors);
  std::string sent = server.Received();
  EXPECT_FALSE(Contains(sent, "<auth")) << sent;
  // Received() has joined the thread by now, so this value is final: the client closed its side
  // rather than just going quiet.
  EXPECT_TRUE(server.SawEnd());
}

TEST(JabberFakeServer, UnsafeOrBrokenLoginsEndTheAttempt) {
  struct Case {
    std::string afterHeader;  // what the server answers to the client's stream header
    std::string expect;       // what it waits for next
    std::string answer;
    std::string error;
    // Left empty, the further step neither waits nor sends, so cases with a shorter exchange can
    // omit both fields. The case that uses them gives explicit lengths, because its answer
    // contains a zero byte that would cut a plain C string short.
    std::string thenExpect = "";  // a further step
    std::string thenAnswer = "";
  } cases[] = {
      {"<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><mechanism>DIGEST-MD5</mechanism>"
       "</mechanisms></stream:features>",
       "", "", "Login error. The server offers no safe way to log in."},
      {"<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><mechanism>SCRAM-SHA-1</mechanism>"
       "</mechanisms></stream:features>",
       "<auth", "<challenge xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>cj1ub3Rtb25jZSxzPWFiYyxpPTQwOTY=</challenge>",
       "Login error. The server sent an invalid login challenge."},
      {"<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><mechanism>SCRAM-SHA-1</mechanism>"
       "</mechanisms></stream:features>",
       "<auth", "<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'/>",
       "Login error. The server could not prove that it knows the password."},
      {"<stream:features><starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'/></stream:features>", "<starttls",
       "<proceed xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>",
       "Could not make a secure connection to the server: localhost",
       // The client's hello is answered with an alert (handshake failure).
       std::string("\x16\x03", 2), std::string("\x15\x03\x03\x00\x02\x02\x28", 7)},
      {"<stream:features><starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'/></stream:features>", "<starttls",
       "<failure xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>",
       "Could not make a secure connection to the server: localhost"},
      {"<stream:error><host-unknown xmlns='urn:ietf:params:xml:ns:xmpp-streams'/></stream:error>", "", "",
       "The server ended the stream: host-unknown"},
      {"</stream:stream>", "", "", "The server closed the connection."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.error);
    // Each case gets a fresh server and client, so nothing is carried over from the case before.
    ScriptedServer server({{"<stream:stream", kHeader + k.afterHeader, false},
                           {k.expect, k.answer, false},
                           {k.thenExpect, k.thenAnswer, false}});
    RecordingClient c;
    // The loopback switch is on, so a missing encryption offer is not what ends these attempts;
    // the reason must be the one the case names.
    Connect(c, server.Port(), true);
    // A failure here leaves the whole test, so the cases after it do not run; the trace tells
    // which error was awaited.
    ASSERT_TRUE(Ends(c));
    EXPECT_EQ(std::vector<std::string>{k.error}, c.errors);
  }
}

TEST(JabberFakeServer, OversizeStanzaEndsTheSession) {
  // 300 * 1024 = 307200 letters in a body that is never closed. The client therefore has to act on
  // the size of an unfinished stanza, as its end does not come.
  std::string huge = "<message type='chat' from='a@localhost/r'><body>" + std::string(300 * 1024, 'a');
  // The client's presence is the sign that the login is through, so the huge text arrives in a
  // running session.
  ScriptedServer server({{"<stream:stream", kOldHeader, false},
                         {"jabber:iq:auth", "<iq type='result' id='auth'/>", false},
                         {"<presence", huge, false}});
  RecordingClient c;
  Connect(c, server.Port(), true);
  ASSERT_TRUE(PumpUntil({&c}, [&] { return !c.errors.empty(); }));
  EXPECT_EQ(1, c.logins);
  EXPECT_EQ(std::vector<std::string>{"The server sent a stanza that is too large."}, c.errors);
  EXPECT_FALSE(c.IsConnected());
  // Called for its join, not for the text: SawEnd() is read after the thread has finished.
  server.Received();
  EXPECT_TRUE(server.SawEnd());
}

TEST(JabberFakeServer, StreamCutMidStanzaIsReported) {
  // The last step closes the connection in the middle of a body, after the login.
  ScriptedServer server({{"<stream:stream", kOldHeader, false},
                         {"jabber:iq:auth", "<iq type='result' id='auth'/>", false},
                         {"<presence", "<message type='chat' from='a@localhost/r'><body>hal", true}});
  RecordingClient c;
  Connect(c, server.Port(), true);
  ASSERT_TRUE(Ends(c));
  EXPECT_EQ(1, c.logins);
  // A connection lost after the login is reported with the advice to reconnect, unlike a stream
  // that ends during the login. The half message must not turn up as a chat.
  EXPECT_EQ(std::vector<std::string>{"You have been disconnected. Try to reconnect."}, c.errors);
  EXPECT_TRUE(c.chats.empty());
}

TEST(JabberFakeServer, ConnectionFailuresAreReported) {
  int port;
  {
    // Borrows a port from the system and gives it back: the destructor closes the listener at the
    // end of the block, so the connection that follows is refused.
    ScriptedServer closed({});
    port = closed.Port();
  }  // nothing listens there any more
  RecordingClient refused;
  Connect(refused, port, true);
  ASSERT_TRUE(Ends(refused));
  EXPECT_EQ(std::vector<std::string>{"Could not connect to the server: localhost. Is it running?"}, refused.errors);

  RecordingClient unknown;
  // No address is set here, so the name itself must be looked up. The ending .invalid is reserved
  // for names that do not exist.
  unknown.Connect("me", "pw", "no-such-host.invalid", "desk");
  ASSERT_TRUE(Ends(unknown));
  EXPECT_EQ(std::vector<std::string>{"Could not find the server: no-such-host.invalid"}, unknown.errors);
}

TEST(JabberFakeServer, SilentServerTimesOut) {
  // The client does not send this text, so the server accepts the connection and keeps reading
  // without a word. Its wait of about 10 s leaves room for the client's own timeout to strike
  // first.
  ScriptedServer server({{"never sent", "", false}});
  RecordingClient c;
  c.SetLoginTimeout(300);
  Connect(c, server.Port(), true);
  ASSERT_TRUE(Ends(c));
  EXPECT_EQ(std::vector<std::string>{"The server did not answer in time: localhost"}, c.errors);
}

TEST(JabberFakeServer, SecondConnectReplacesTheFirst) {
  ScriptedServer first({{"<stream:stream", kOldHeader, false}});
  ScriptedServer second(
      {{"<stream:stream", kOldHeader, false}, {"jabber:iq:auth", "<iq type='result' id='auth'/>", false}});
  RecordingClient c;
  // Nothing is pumped between the two calls, so the second one meets an attempt that is still
  // under way.
  Connect(c, first.Port(), true);
  Connect(c, second.Port(), true);
  // Stops on an error as well, so a failed login shows up in the checks below without waiting for
  // the time limit.
  ASSERT_TRUE(PumpUntil({&c}, [&] { return c.IsConnected() || !c.errors.empty(); }));
  EXPECT_TRUE(c.IsConnected());
  EXPECT_TRUE(c.errors.empty());
  // The replaced attempt must leave no trace: no error from being dropped and no second login.
  EXPECT_EQ(1, c.logins);
}

}  // namespace
