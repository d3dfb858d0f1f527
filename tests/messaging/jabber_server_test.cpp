// The XMPP client against a real server: Prosody, started by the test on
// 127.0.0.1 (see jabber_prosody.h).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "jabber_prosody.h"
#include "jabber_test_support.h"

namespace {

// Runs the tests of the suite against one server process, so accounts and rosters outlive a single
// test. The subscription tests therefore use separate pairs: alice and bob end up subscribed to
// each other, while erin and frank must start without any subscription. A new test that adds a
// contact to alice would break the check that her roster has one entry.
class JabberServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sServer = new ProsodyServer;
    if (!sServer->Start({{"alice", "alice-pw"},
                         {"bob", "bob-pw"},
                         {"carol", "carol-pw"},
                         {"dave", "dave-pw"},
                         {"erin", "erin-pw"},
                         {"frank", "frank-pw"}})) {
      // The failure is kept as text because it happens before any test runs; SetUp then fails each
      // test with it.
      sProblem = sServer->ProblemText();
    }
  }
  static void TearDownTestSuite() {
    delete sServer;
    sServer = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(sProblem.empty()) << "The test XMPP server could not be started: " << sProblem; }

  // Starts a login at the test server; the server's name is "localhost"
  // unless given.
  static void Connect(RecordingClient& c, const char* user, const char* password, const char* server = "localhost",
                      bool trusted = true) {
    // The address to dial is set apart from the server name, so a test can ask for another name
    // and still reach the local server, whose certificate then does not match.
    c.SetAddress("127.0.0.1");
    c.SetPort(sServer->Port());
    if (trusted) c.SetTrustFile(sServer->AuthorityFile().c_str());
    c.Connect(user, password, server, "test");
  }
  static bool LoggedIn(RecordingClient& c) {
    // An error ends the wait too, so a refused login fails at once instead of after the 15-second
    // limit. The recorded errors are not cleared, so use a new client for each attempt that may
    // fail.
    return PumpUntil({&c}, [&] { return c.IsConnected() || !c.errors.empty(); }) && c.IsConnected();
  }
  // Fetches the roster, which also asks the server for its changes.
  static bool FetchRoster(RecordingClient& c) {
    // Read before the request, so that rosters which arrived earlier do not count as the answer.
    int before = c.rosters;
    c.Roster();
    return PumpUntil({&c}, [&] { return c.rosters > before; });
  }
  static bool Failed(RecordingClient& c) {
    // An unexpected login also ends the wait, and the result is then false because no error was
    // recorded.
    return PumpUntil({&c}, [&] { return !c.errors.empty() || c.IsConnected(); }) && !c.errors.empty();
  }
  // Answers null while the contact is not listed. The tests look the entry up anew after pumping
  // instead of keeping the pointer, since a pump can change the roster.
  static const LuJabberClient::RosterEntry* Entry(const LuJabberClient& c, const char* jid) {
    for (const LuJabberClient::RosterEntry& e : c.GetRoster()) {
      if (e.jid == jid) return &e;
    }
    return nullptr;
  }

  static ProsodyServer* sServer;
  static std::string sProblem;
};

ProsodyServer* JabberServer::sServer = nullptr;
std::string JabberServer::sProblem;

TEST_F(JabberServer, LogsInOverTlsWithSasl) {
  RecordingClient c;
  Connect(c, "alice", "alice-pw");
  EXPECT_TRUE(c.IsConnecting());  // the connect went to the worker: no wait here
  ASSERT_TRUE(LoggedIn(c)) << (c.errors.empty() ? "timed out" : c.errors[0]);
  EXPECT_EQ(1, c.logins);
  EXPECT_TRUE(c.errors.empty());
  c.Disconnect();
  EXPECT_FALSE(c.IsConnected());
  EXPECT_FALSE(c.IsConnecting());
}

TEST_F(JabberServer, WrongPasswordIsReportedAndRegistersNothing) {
  // A wrong password and an unknown user must give the same message. Neither client calls
  // Register, so the unknown name must not become an account.
  struct Case {
    const char* user;
    const char* password;
  } cases[] = {{"alice", "not-her-password"}, {"nobody", "whatever"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.user);
    RecordingClient c;
    Connect(c, k.user, k.password);
    ASSERT_TRUE(Failed(c));
    EXPECT_EQ("Login error. The user name or the password is wrong.", c.errors[0]);
    EXPECT_FALSE(c.IsConnecting());
  }
  EXPECT_FALSE(sServer->HasAccount("nobody"));
}

TEST_F(JabberServer, CertificateMustBeTrustedAndNameTheServer) {
  // The user and password are right in both cases, so the certificate alone decides. First the
  // authority is trusted but the name differs; then the name fits but no trust file is set.
  struct Case {
    const char* server;
    bool trusted;
  } cases[] = {{"other.test", true}, {"localhost", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.server);
    RecordingClient c;
    Connect(c, "alice", "alice-pw", k.server, k.trusted);
    ASSERT_TRUE(Failed(c));
    EXPECT_EQ(std::string("The certificate of the server is not valid for ") + k.server, c.errors[0]);
    EXPECT_FALSE(c.IsConnecting());
  }
}

TEST_F(JabberServer, RegistrationOnlyWhenAsked) {
  RecordingClient c;
  // Must come before Connect, as the wish to register is part of the login that follows.
  c.Register();
  Connect(c, "newcomer", "newcomer-pw");
  ASSERT_TRUE(LoggedIn(c)) << (c.errors.empty() ? "timed out" : c.errors[0]);
  EXPECT_TRUE(sServer->HasAccount("newcomer"));
  c.Disconnect();
  // A second login to the account needs no registration.
  RecordingClient again;
  Connect(again, "newcomer", "newcomer-pw");
  EXPECT_TRUE(LoggedIn(again));
  // Registering a name that is taken fails and says so.
  RecordingClient taken;
  taken.Register();
  Connect(taken, "alice", "guess");
  ASSERT_TRUE(Failed(taken));
  EXPECT_EQ(
      "Login error. Either this is the first time you tried to log in and you used a username that is already "
      "taken, or you supplied an incorrect password.",
      taken.errors[0]);
}

TEST_F(JabberServer, RosterAndPresenceBetweenTwoClients) {
  RecordingClient alice, bob;
  alice.acceptSubscriptions = bob.acceptSubscriptions = true;
  Connect(alice, "alice", "alice-pw");
  Connect(bob, "bob", "bob-pw");
  ASSERT_TRUE(LoggedIn(alice));
  ASSERT_TRUE(LoggedIn(bob));
  // Both rosters are fetched before the request, so that the server reports the subscription
  // changes that the wait below depends on.
  ASSERT_TRUE(FetchRoster(alice));
  ASSERT_TRUE(FetchRoster(bob));
  alice.Subscribe("bob@localhost", "hello");
  auto both = [&] {
    const LuJabberClient::RosterEntry* a = Entry(alice, "bob@localhost");
    const LuJabberClient::RosterEntry* b = Entry(bob, "alice@localhost");
    // The null checks cover the time before the contact has reached the roster.
    return a && b && a->subscription == 3 && b->subscription == 3;
  };
  ASSERT_TRUE(PumpUntil({&alice, &bob}, both));
  EXPECT_EQ(std::vector<std::string>{"alice@localhost"}, bob.requests);
  // With "from" a caller skips presences recorded earlier, so an old one cannot satisfy a wait for
  // a new one.
  auto sees = [&](RecordingClient& who, const char* jid, int availability, size_t from = 0) {
    for (size_t i = from; i < who.presences.size(); ++i) {
      if (who.presences[i].jid == jid && who.presences[i].availability == availability) return true;
    }
    return false;
  };
  ASSERT_TRUE(PumpUntil({&alice, &bob}, [&] { return sees(alice, "bob@localhost", 1); }));
  // A roster fetched twice holds each contact once.
  int before = alice.rosters;
  alice.Roster();
  alice.Roster();
  // At least two more, not exactly two, because changes sent by the server can raise the same
  // counter.
  ASSERT_TRUE(PumpUntil({&alice, &bob}, [&] { return alice.rosters >= before + 2; }));
  EXPECT_EQ(1u, alice.GetRoster().size);
  // Fetching the roster again must not reset the availability learned from bob's presence.
  EXPECT_EQ(1, Entry(alice, "bob@localhost")->available);
  size_t seen = alice.presences.size();
  bob.Disconnect();
  ASSERT_TRUE(PumpUntil({&alice}, [&] { return sees(alice, "bob@localhost", 0, seen); }));
  EXPECT_EQ(0, Entry(alice, "bob@localhost")->available);
}

TEST_F(JabberServer, SubscriptionRequestIsReportedAndDeniedByDefault) {
  RecordingClient erin, frank;
  Connect(erin, "erin", "erin-pw");
  Connect(frank, "frank", "frank-pw");
  ASSERT_TRUE(LoggedIn(erin));
  ASSERT_TRUE(LoggedIn(frank));
  ASSERT_TRUE(FetchRoster(erin));
  erin.Subscribe("frank@localhost", "may I?");
  ASSERT_TRUE(PumpUntil({&erin, &frank}, [&] { return !frank.requests.empty(); }));
  EXPECT_EQ("erin@localhost", frank.requests[0]);
  // The denial reaches erin's roster: no subscription, none pending.
  auto denied = [&] {
    const LuJabberClient::RosterEntry* e = Entry(erin, "frank@localhost");
    // Subscription 0 alone would hold too early, as a request still waiting for its answer has no
    // subscription either. The count supplies the order: one roster from the fetch, one change for
    // the pending request and one for the denial make 3.
    return e && e->subscription == 0 && erin.rosters >= 3;
  };
  ASSERT_TRUE(PumpUntil({&erin, &frank}, denied));
  // Frank's presence does not go to erin, even when he announces it again.
  frank.Send(iks_make_pres(IKS_SHOW_AVAILABLE, "here"), true);
  // The condition is never true, so this pumps both clients for one second and gives an unwanted
  // presence time to arrive. The false result is expected and ignored.
  PumpUntil(
      {&erin, &frank}, [] { return false; }, 1000);
  // (The server may tell her that he is unavailable to her.)
  for (const LuJabberClient::Presence& p : erin.presences) {
    EXPECT_FALSE(p.jid == "frank@localhost" && p.availability == 1);
  }
}

TEST_F(JabberServer, ChatByThread) {
  RecordingClient alice, bob;
  Connect(alice, "alice", "alice-pw");
  Connect(bob, "bob", "bob-pw");
  ASSERT_TRUE(LoggedIn(alice));
  ASSERT_TRUE(LoggedIn(bob));
  // Bob's initial presence is queued as he comes online; a roster round
  // trip behind it makes sure the server has him available before Alice
  // writes, or the server (keeping no offline messages) bounces her text.
  ASSERT_TRUE(FetchRoster(bob));
  // The constructor already sends "hello bob". With an empty thread the chat makes its own
  // identifier, which the next line expects to be 40 characters long.
  RecordingChat* mine = new RecordingChat(&alice, "bob@localhost", "hello bob", "");
  ASSERT_EQ(40u, mine->GetThread().length());
  // Bob's chat is made by CreateChat when the message arrives; waiting for its text as well makes
  // texts[0] below valid.
  ASSERT_TRUE(PumpUntil({&alice, &bob}, [&] { return !bob.chats.empty() && !bob.chats[0]->texts.empty(); }));
  RecordingChat* his = bob.chats[0];
  EXPECT_EQ(mine->GetThread(), his->GetThread());
  EXPECT_EQ(Lustring("alice@localhost"), his->GetJid());
  EXPECT_EQ("hello bob", his->texts[0]);
  his->Send("hello alice");
  mine->Send("how are you?");
  ASSERT_TRUE(PumpUntil({&alice, &bob}, [&] { return !mine->texts.empty() && his->texts.size() == 2; }));
  EXPECT_EQ("hello alice", mine->texts[0]);
  EXPECT_EQ("how are you?", his->texts[1]);
  // Still one chat on each side: the later messages found the existing chat by its thread instead
  // of opening another.
  EXPECT_EQ(1u, bob.ChatCount());
  EXPECT_EQ(1u, alice.ChatCount());
}

TEST_F(JabberServer, GroupChatWithTwoParticipants) {
  RecordingClient carol, dave;
  Connect(carol, "carol", "carol-pw");
  Connect(dave, "dave", "dave-pw");
  ASSERT_TRUE(LoggedIn(carol));
  ASSERT_TRUE(LoggedIn(dave));
  struct Lines {
    std::vector<std::string> lines;
    // The value is an array of two C strings, the nick and the text. They are copied into one
    // line, such as "carol: hello room".
    static void Text(void* c, void* v, void*) {
      const char** pair = static_cast<const char**>(v);
      static_cast<Lines*>(c)->lines.push_back(std::string(pair[0]) + ": " + pair[1]);
    }
  } heard;
  // Declared after "heard", so it is destroyed first and never points at a dead list.
  LuEventObserver observer(Lines::Text, &heard);
  // No nick is given; the check at the end expects the user name, "carol", in its place.
  LuRefCountPtr<LuJabberGroupChat> hers(new LuJabberGroupChat(&carol, "lobby", ""));
  ASSERT_TRUE(PumpUntil({&carol, &dave}, [&] { return hers->GetParticipants().size == 1; }));
  LuRefCountPtr<LuJabberGroupChat> his(new LuJabberGroupChat(&dave, "lobby", "dave"));
  ConnectionManager::_Connect(his->mTextOutlet, observer);
  // Both must see two participants before the message goes out, or dave might not be in the room
  // to hear it.
  ASSERT_TRUE(PumpUntil({&carol, &dave},
                        [&] { return hers->GetParticipants().size == 2 && his->GetParticipants().size == 2; }));
  hers->Send("hello room", "");
  ASSERT_TRUE(PumpUntil({&carol, &dave}, [&] { return !heard.lines.empty(); }));
  EXPECT_EQ("carol: hello room", heard.lines[0]);
  his->Close();
  ASSERT_TRUE(PumpUntil({&carol, &dave}, [&] { return hers->GetParticipants().size == 1; }));
  EXPECT_EQ(Lustring("carol"), hers->GetParticipants()[0].mNick);
  // Close removes the chat from dave's client at once, though "his" still holds a reference.
  EXPECT_EQ(0u, dave.GroupChatCount());
}

}  // namespace
