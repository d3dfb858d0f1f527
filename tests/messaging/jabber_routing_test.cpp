// The client's handling of incoming stanzas, on a session without a socket:
// the test plays the server's side of the stream.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "jabber_test_support.h"

namespace {

// Has no version attribute, so the client takes the old login. Tests that need a 1.0 stream insert
// the attribute before the closing ">".
const char kHeader[] =
    "<stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams' id='s1' from='localhost'>";

// Starts each test with a logged-in session whose roster holds one contact, friend@localhost in
// the group "Pals".
class JabberRouting : public ::testing::Test {
 protected:
  // The order is that of a real login: the stream header makes the client send its login request,
  // and the result with the id "auth" completes it. The roster can follow then.
  void SetUp() override {
    client.ConnectDetached("me", "localhost", "desk");
    Receive(kHeader);
    Receive("<iq type='result' id='auth'/>");
    ASSERT_TRUE(client.IsConnected());
    // Throws away what the login sent, so that Sent() in a test is not filled with it.
    client.TakeSentData();
    Receive(
        "<iq type='result' id='roster'><query xmlns='jabber:iq:roster'>"
        "<item jid='friend@localhost' subscription='both'><group>Pals</group></item>"
        "</query></iq>");
  }
  void Receive(const std::string& text) { client.ReceiveData(text.data(), text.size()); }
  // Taking the data also empties the buffer, so a call returns what was sent since the one before.
  std::string Sent() { return client.TakeSentData(); }

  RecordingClient client;
};

TEST_F(JabberRouting, LegacyLoginOverTheInsecureStreamSendsTheDigestNotThePassword) {
  // The fixture's client is already past its login and its login data has been discarded, so a
  // second one is needed.
  RecordingClient c;
  c.ConnectDetached("me", "localhost", "desk");
  std::string header(kHeader);
  c.ReceiveData(header.data(), header.size());
  std::string sent = c.TakeSentData();
  EXPECT_TRUE(Contains(sent, "<digest>")) << sent;
  // Either kind of quotation mark will do: the test must not depend on how the XML is written out.
  EXPECT_TRUE(Contains(sent, "id=\"auth\"") || Contains(sent, "id='auth'")) << sent;
}

// The numeric code of a refused old-style login names the reason; a code
// beyond the int range saturates instead of wrapping round to 401.
TEST(JabberLogin, RefusedLegacyLoginReportsItsCode) {
  // In 32 bits 4294967697 would wrap to 4294967697 - 4294967296 = 401 and blame the password; the
  // negative value lands on 401 in the same way. Blanks around the number do not matter.
  struct Case {
    const char* code;
    const char* error;
  } cases[] = {
      {"401", "Login error. The user name or the password is wrong."},
      {" 401 ", "Login error. The user name or the password is wrong."},
      {"4294967697", "Login error. The server refused the login."},   // 2^32 + 401
      {"-4294966895", "Login error. The server refused the login."},  // -(2^32) + 401
      {"406", "Login error. The server refused the login."},
  };
  for (const Case& k : cases) {
    // A refusal ends the attempt, so each code needs a client of its own.
    RecordingClient c;
    c.ConnectDetached("me", "localhost", "desk");
    std::string header(kHeader);
    c.ReceiveData(header.data(), header.size());
    std::string refusal = std::string("<iq type='error' id='auth'><error code='") + k.code + "'/></iq>";
    c.ReceiveData(refusal.data(), refusal.size());
    // One error is expected, with the code printed on failure, as several cases share the same
    // message.
    EXPECT_EQ(std::vector<std::string>{k.error}, c.errors) << k.code;
  }
}

TEST(JabberLogin, SaslPlainThenBindAndSession) {
  RecordingClient c;
  c.ConnectDetached("me", "localhost", "desk");
  std::string sent;
  // Overwrites sent each time, so the checks after a call see just the answer to that piece of
  // input.
  auto receive = [&](const std::string& text) {
    c.ReceiveData(text.data(), text.size());
    sent = c.TakeSentData();
  };
  // strlen - 1 is the position of the final ">", so the version ends up as the last attribute of
  // the opening tag.
  receive(std::string(kHeader).insert(strlen(kHeader) - 1, " version='1.0'") +
          "<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>"
          "<mechanism>DIGEST-MD5</mechanism><mechanism>PLAIN</mechanism></mechanisms></stream:features>");
  // DIGEST-MD5 comes first in the offer and is passed over: the order of the list does not decide.
  EXPECT_TRUE(Contains(sent, "mechanism='PLAIN'")) << sent;
  // ConnectDetached() is given no password, so nothing follows the second NUL.
  EXPECT_TRUE(Contains(sent, "AG1lAA")) << sent;  // NUL "me" NUL, in Base64
  receive("<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'/>");
  EXPECT_TRUE(Contains(sent, "<stream:stream")) << sent;  // a new stream after the login
  // SASL success proves who the user is, but the session still lacks a resource, so the client
  // must not count as connected yet.
  EXPECT_FALSE(c.IsConnected());
  receive(std::string(kHeader).insert(strlen(kHeader) - 1, " version='1.0'") +
          "<stream:features><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'/>"
          "<session xmlns='urn:ietf:params:xml:ns:xmpp-session'/></stream:features>");
  // The resource asked for is the third argument of ConnectDetached().
  EXPECT_TRUE(Contains(sent, "<resource>desk</resource>")) << sent;
  receive(
      "<iq type='result' id='bind'><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'>"
      "<jid>me@localhost/desk</jid></bind></iq>");
  // The session request waits for the answer to the bind; the two are not sent together.
  EXPECT_TRUE(Contains(sent, "urn:ietf:params:xml:ns:xmpp-session")) << sent;
  // The server offered a session, so the bind alone does not complete the login.
  EXPECT_FALSE(c.IsConnected());
  receive("<iq type='result' id='session'/>");
  EXPECT_TRUE(c.IsConnected());
  EXPECT_EQ(1, c.logins);
  // This is the answer to the session result: the presence goes out after the login is complete.
  EXPECT_TRUE(Contains(sent, "<presence")) << sent;
}

TEST_F(JabberRouting, EmptyChatTextIsNotSent) {
  LuRefCountPtr<LuJabberChat> chat(new LuJabberChat(&client, "friend@localhost", "", ""));
  chat->Send("");
  // Even an empty message element would show up here, as the fixture has cleared the buffer.
  EXPECT_EQ("", Sent());
  chat->Send("x");
  EXPECT_TRUE(Contains(Sent(), "<body>x</body>"));
  // Close() takes the chat off the client's list; the pointer here keeps the object itself alive
  // until the test ends.
  chat->Close();
  EXPECT_EQ(0u, client.ChatCount());
}

TEST_F(JabberRouting, RosterResultsReplaceTheRoster) {
  Receive(
      "<iq type='result' id='roster'><query xmlns='jabber:iq:roster'>"
      "<item jid='friend@localhost' subscription='to'/><item jid='other@localhost' subscription='weird'/>"
      "</query></iq>");
  const Luvector<LuJabberClient::RosterEntry>& roster = client.GetRoster();
  // Two entries, not three: the friend from the fixture is replaced by the new entry for the same
  // address, not kept beside it.
  ASSERT_EQ(2u, roster.size);
  EXPECT_EQ(Lustring("friend@localhost"), roster[0].jid);
  // "to" is stored as 2, while a value that is not known, such as "weird", becomes 0 and does not
  // cost the contact its place.
  EXPECT_EQ(2, roster[0].subscription);
  EXPECT_EQ(0, roster[1].subscription);
  // The first of the two came from the fixture's own roster result.
  EXPECT_EQ(2, client.rosters);
}

TEST_F(JabberRouting, RosterFromAnotherAccountIsIgnored) {
  // The id fits the client's own request, so the foreign sender is the one thing that gives this
  // result away.
  Receive(
      "<iq type='result' id='roster' from='evil@localhost'><query xmlns='jabber:iq:roster'>"
      "<item jid='mallory@localhost' subscription='both'/></query></iq>");
  ASSERT_EQ(1u, client.GetRoster().size);
  // The group shows that the old entry itself survived, not merely that the count is the same.
  EXPECT_EQ(Lustring("Pals"), client.GetRoster()[0].group);
  // The same attempt as a push, which the client did not ask for. As a request it needs an answer,
  // so it is turned down rather than passed over.
  Receive(
      "<iq type='set' id='push1' from='evil@localhost'><query xmlns='jabber:iq:roster'>"
      "<item jid='mallory@localhost' subscription='both'/></query></iq>");
  EXPECT_EQ(1u, client.GetRoster().size);
  EXPECT_TRUE(Contains(Sent(), "service-unavailable"));
  // A push from the server adds the contact and is acknowledged.
  Receive(
      "<iq type='set' id='push2'><query xmlns='jabber:iq:roster'>"
      "<item jid='new@localhost' subscription='from'/></query></iq>");
  // No sender means the user's own server, so this push counts: one contact from the fixture plus
  // the new one. Unlike a result, a push adds to the roster instead of replacing it.
  EXPECT_EQ(2u, client.GetRoster().size);
  EXPECT_TRUE(Contains(Sent(), "push2"));
}

// The roster holds friend@localhost without a resource while the queries come from
// friend@localhost/home, so the comparison has to leave the resource out.
TEST_F(JabberRouting, QueriesAreAnsweredOnlyForContacts) {
  struct Case {
    const char* from;
    const char* ns;
    bool answered;
  } cases[] = {
      {"friend@localhost/home", "jabber:iq:version", true}, {"friend@localhost/home", "jabber:iq:time", true},
      {"friend@localhost/home", "jabber:iq:last", true},    {"friend@localhost/home", "jabber:iq:browse", true},
      {"stranger@elsewhere/x", "jabber:iq:version", false}, {"friend@localhost/home", "jabber:iq:unknown", false},
  };
  for (const Case& c : cases) {
    Receive(std::string("<iq type='get' id='q1' from='") + c.from + "'><query xmlns='" + c.ns + "'/></iq>");
    std::string sent = Sent();
    SCOPED_TRACE(std::string(c.from) + " " + c.ns + ": " + sent);
    // The id comes back in refusals as well: a query must be answered in either case, or the asker
    // would wait for nothing.
    EXPECT_TRUE(Contains(sent, "q1"));
    // This check and the next leave just two outcomes: a result without an error, or
    // service-unavailable without a result.
    EXPECT_EQ(c.answered, Contains(sent, "type=\"result\"") || Contains(sent, "type='result'"));
    EXPECT_EQ(!c.answered, Contains(sent, "service-unavailable"));
    // The old fixed texts that were not true are gone.
    EXPECT_FALSE(Contains(sent, "Windows"));
    EXPECT_FALSE(Contains(sent, "CET"));
    EXPECT_FALSE(Contains(sent, "coccinella"));
  }
  Receive("<iq type='get' id='v2' from='friend@localhost/home'><query xmlns='jabber:iq:version'/></iq>");
  std::string version = Sent();
  EXPECT_TRUE(Contains(version, "<name>Lumora</name>")) << version;
  // The answer goes to the full address with its resource, so it reaches the very program that
  // asked.
  EXPECT_TRUE(Contains(version, "friend@localhost/home")) << version;
}

TEST_F(JabberRouting, SubscriptionRequestsAreReportedAndDeniedUnlessAccepted) {
  Receive("<presence type='subscribe' from='stranger@localhost/x'><status>let me in</status></presence>");
  ASSERT_EQ(1u, client.requests.size());
  // The resource "/x" is cut off, since a subscription belongs to the account and not to one of
  // its programs.
  EXPECT_EQ("stranger@localhost", client.requests[0]);
  std::string sent = Sent();
  EXPECT_TRUE(Contains(sent, "unsubscribed")) << sent;
  // The quotation marks are part of the search: without them the text would also be found inside
  // "unsubscribed".
  EXPECT_FALSE(Contains(sent, "\"subscribed\"")) << sent;

  // Makes the recording client agree to the next request; until here the default was to refuse.
  client.acceptSubscriptions = true;
  Receive("<presence type='subscribe' from='friend@localhost/x'/>");
  sent = Sent();
  EXPECT_TRUE(Contains(sent, "\"subscribed\"") || Contains(sent, "'subscribed'")) << sent;
  EXPECT_FALSE(Contains(sent, "unsubscribed")) << sent;
}

TEST_F(JabberRouting, PresencesUpdateTheRosterAndRoomPresencesStayInTheRoom) {
  // One stanza must reach two places: the list of reported presences and the roster entry, which
  // takes over show and resource.
  Receive("<presence from='friend@localhost/home'><show>away</show><status>out</status></presence>");
  ASSERT_EQ(1u, client.presences.size());
  EXPECT_EQ(1, client.presences[0].availability);
  EXPECT_EQ(1, client.GetRoster()[0].available);
  EXPECT_EQ(Lustring("away"), client.GetRoster()[0].show);
  EXPECT_EQ(Lustring("home"), client.GetRoster()[0].resource);
  Receive("<presence type='unavailable' from='friend@localhost/home'/>");
  ASSERT_EQ(2u, client.presences.size());
  // Going offline is reported like coming online, with 0 in place of 1, and the roster follows.
  EXPECT_EQ(0, client.presences[1].availability);
  EXPECT_EQ(0, client.GetRoster()[0].available);

  // From here on, presences from the room's address belong to its list of participants. The client
  // tells them from those of contacts by the sender.
  LuRefCountPtr<LuJabberGroupChat> room(new LuJabberGroupChat(&client, "lobby", "me"));
  Receive("<presence from='lobby@conference.localhost/ann'><x xmlns='jabber:x:delay' stamp='x'/></presence>");
  Receive("<presence from='lobby@conference.localhost/bob'><item role='participant'/></presence>");
  EXPECT_EQ(2u, client.presences.size());  // rooms never reach the presence outlet
  ASSERT_EQ(2u, room->GetParticipants().size);
  // The delay extension marks ann; bob's presence has none.
  EXPECT_TRUE(room->GetParticipants()[0].mDelayed);
  EXPECT_FALSE(room->GetParticipants()[1].mDelayed);
  // The delay mark stays with its occupant when others leave.
  Receive("<presence type='unavailable' from='lobby@conference.localhost/bob'/>");
  // With bob gone, cid takes the second place. A mark kept by position instead of by occupant
  // would show up on the wrong one here.
  Receive("<presence from='lobby@conference.localhost/cid'/>");
  ASSERT_EQ(2u, room->GetParticipants().size);
  EXPECT_TRUE(room->GetParticipants()[0].mDelayed);
  EXPECT_EQ(Lustring("cid"), room->GetParticipants()[1].mNick);
  // An occupant's element keeps its name and takes new attributes.
  Receive("<presence from='lobby@conference.localhost/cid'><item role='moderator'/></presence>");
  // The element is called "other" this time. The node stored for cid keeps the name "item", its
  // role changes from moderator to visitor, and the affiliation is added.
  Receive("<presence from='lobby@conference.localhost/cid'><other role='visitor' affiliation='none'/></presence>");
  // The node belongs to the participant, so it is looked at before the room is closed.
  iks* node = room->GetParticipants()[1].mNode;
  ASSERT_NE(nullptr, node);
  EXPECT_STREQ("item", iks_name(node));
  EXPECT_STREQ("visitor", iks_find_attrib(node, "role"));
  EXPECT_STREQ("none", iks_find_attrib(node, "affiliation"));
  room->Close();
}

TEST_F(JabberRouting, ChatsAreFoundByThreadAndPartner) {
  // No chat is open yet, so this message creates one and gives it the thread t1; the next message
  // finds it by that thread.
  Receive("<message type='chat' from='friend@localhost/home'><thread>t1</thread><body>one</body></message>");
  Receive("<message type='chat' from='friend@localhost/home'><thread>t1</thread><body>two</body></message>");
  ASSERT_EQ(1u, client.chats.size());
  EXPECT_EQ(Lustring("t1"), client.chats[0]->GetThread());
  EXPECT_EQ((std::vector<std::string>{"one", "two"}), client.chats[0]->texts);
  // Without a thread the partner's open chat gets it.
  Receive("<message type='chat' from='friend@localhost/home'><body>three</body></message>");
  EXPECT_EQ(1u, client.chats.size());
  EXPECT_EQ(3u, client.chats[0]->texts.size());
  // Another sender cannot write into that thread.
  Receive("<message type='chat' from='mallory@localhost/x'><thread>t1</thread><body>fake</body></message>");
  ASSERT_EQ(2u, client.chats.size());
  EXPECT_EQ(3u, client.chats[0]->texts.size());
  EXPECT_EQ(Lustring("mallory@localhost"), client.chats[1]->GetJid());
  EXPECT_EQ(2u, client.ChatCount());
}

// A plain chat shows what its partner writes through its text outlet; a
// message from anyone else, or one without a body, does not reach it.
TEST_F(JabberRouting, ChatTextOutletGetsThePartnersBodies) {
  struct Received {
    std::vector<std::string> texts;
    // Called back by the outlet: c is the pointer handed to the observer, here the struct itself,
    // and v points to a pointer to the text. The text is copied into a string because the test
    // looks at it after the call.
    static void Text(void* c, void* v, void* sender) {
      Received* self = static_cast<Received*>(c);
      self->texts.push_back(*static_cast<const char**>(v));
      self->senders.push_back(sender);
    }
    std::vector<void*> senders;
  } received;
  LuEventObserver observer(Received::Text, &received);
  LuRefCountPtr<LuJabberChat> chat(new LuJabberChat(&client, "friend@localhost", "", ""));
  ConnectionManager::_Connect(chat->mTextOutlet, observer);
  // The client made up this thread, so the cases have to ask for it and build it into their
  // messages.
  std::string thread = chat->GetThread().c_str();
  // The cases cover both ways to find the chat, by partner and by thread, and the ways to miss it:
  // a stranger with the right thread, the same user name on another host, and a missing or empty
  // body. The last one checks that entities arrive decoded.
  struct Case {
    std::string message;
    const char* shown;  // null: nothing reaches the chat's outlet
  } cases[] = {
      {"<message type='chat' from='friend@localhost/home'><body>hello</body></message>", "hello"},
      {"<message type='chat' from='friend@localhost/work'><thread>" + thread + "</thread><body>again</body></message>",
       "again"},
      {"<message type='chat' from='mallory@localhost/x'><thread>" + thread + "</thread><body>fake</body></message>",
       nullptr},
      {"<message type='chat' from='mallory@localhost/x'><body>fake</body></message>", nullptr},
      {"<message type='chat' from='friend@elsewhere/home'><body>fake</body></message>", nullptr},
      {"<message type='chat' from='friend@localhost/home'><x xmlns='jabber:x:event'/></message>", nullptr},
      {"<message type='chat' from='friend@localhost/home'><body/></message>", nullptr},
      {"<message type='chat' from='friend@localhost/home'><body>tea &amp; &lt;cake&gt;</body></message>",
       "tea & <cake>"},
  };
  for (const Case& c : cases) {
    // Emptied for each case; the senders are kept and checked together at the end.
    received.texts.clear();
    Receive(c.message);
    // Stays empty for a null pointer, so the comparison also proves that nothing was shown.
    std::vector<std::string> want;
    if (c.shown) want.push_back(c.shown);
    EXPECT_EQ(want, received.texts) << c.message;
  }
  // The outlet must name the chat as its source, so that one observer can serve several chats.
  for (void* sender : received.senders) EXPECT_EQ(chat.get(), sender);
  chat->Close();
}

TEST_F(JabberRouting, NewChatsHaveRandomThreadsAndAreCapped) {
  // Two chats with the same partner and no thread given: each must make up its own, or replies
  // could not be told apart.
  RecordingChat* a = new RecordingChat(&client, "x@localhost", "", "");
  RecordingChat* b = new RecordingChat(&client, "x@localhost", "", "");
  EXPECT_EQ(40u, a->GetThread().length());
  EXPECT_NE(a->GetThread(), b->GetThread());
  for (int i = 0; i < 100; ++i) {
    // Each message has a sender of its own, so without a limit there would be 2 + 100 = 102 chats.
    Receive("<message type='chat' from='u" + std::to_string(i) + "@localhost/r'><body>hi</body></message>");
  }
  EXPECT_EQ(LuJabberClient::kMaxChats, client.ChatCount());
  // Disconnecting releases every chat; a chat held elsewhere outlives it.
  LuRefCountPtr<LuJabberChat> held(a);
  client.Disconnect();
  EXPECT_EQ(0u, client.ChatCount());
  // A chat that outlives the session must not keep a pointer to the client, which may be gone by
  // the time the chat is used again.
  EXPECT_EQ(nullptr, held->GetClient());
  // There is nothing to compare here: the test passes if sending without a client does no harm.
  held->Send("nobody hears this");
}

TEST_F(JabberRouting, GroupMessagesReachTheirRoom) {
  struct Received {
    std::vector<std::string> lines;
    static void Text(void* c, void* v, void*) {
      // For a room v points to two strings, the nickname of the sender and the text.
      const char** pair = static_cast<const char**>(v);
      static_cast<Received*>(c)->lines.push_back(std::string(pair[0]) + ": " + pair[1]);
    }
  } received;
  LuEventObserver observer(Received::Text, &received);
  LuRefCountPtr<LuJabberGroupChat> room(new LuJabberGroupChat(&client, "lobby", ""));
  // With no nickname given, the room takes the user name of the account.
  EXPECT_EQ(Lustring("me"), room->GetNick());
  // Entering a room is a presence sent to it. The bare name "lobby" has been completed with the
  // conference host, and the nickname takes the place of the resource.
  EXPECT_TRUE(Contains(Sent(), "lobby@conference.localhost/me"));
  ConnectionManager::_Connect(room->mTextOutlet, observer);
  Receive("<message type='groupchat' from='lobby@conference.localhost/ann'><body>hello all</body></message>");
  // A private word from an occupant has the type "chat" but comes from the room's address, so it
  // belongs in the room and must not open a chat.
  Receive("<message type='chat' from='lobby@conference.localhost/bob'><body>psst</body></message>");
  // Nobody has entered this room, so the message is dropped.
  Receive("<message type='groupchat' from='other@conference.localhost/ann'><body>lost</body></message>");
  EXPECT_EQ((std::vector<std::string>{"ann: hello all", "bob: psst"}), received.lines);
  EXPECT_EQ(0u, client.ChatCount());
  room->Send("hi", "");
  EXPECT_TRUE(Contains(Sent(), "groupchat"));
  room->Close();
  EXPECT_EQ(0u, client.GroupChatCount());
  // Closing the room tells the server too, so the user does not linger there as an occupant.
  EXPECT_TRUE(Contains(Sent(), "unavailable"));
}

TEST_F(JabberRouting, StreamEndAndStreamErrorsAreReported) {
  // After the login, a conflict is reported as a lost connection with the advice to reconnect, not
  // by the name of the condition.
  Receive("<stream:error><conflict xmlns='urn:ietf:params:xml:ns:xmpp-streams'/></stream:error>");
  EXPECT_FALSE(client.IsConnected());
  ASSERT_EQ(1u, client.errors.size());
  EXPECT_EQ("You have been disconnected. Try to reconnect.", client.errors[0]);

  RecordingClient other;
  other.ConnectDetached("me", "localhost", "desk");
  // Header and error arrive in one piece while the login is still open. Here the user gets to see
  // the condition, even though the element carries no namespace.
  std::string text = std::string(kHeader) + "<stream:error><host-unknown/></stream:error>";
  other.ReceiveData(text.data(), text.size());
  ASSERT_EQ(1u, other.errors.size());
  EXPECT_EQ("The server ended the stream: host-unknown", other.errors[0]);
  EXPECT_FALSE(other.IsConnecting());
}

TEST_F(JabberRouting, MalformedAndOversizeInputEndsTheSession) {
  // The body is closed by the wrong tag. XML cannot be picked up again after such an error, so the
  // session has to end.
  Receive("<message><body>bad</wrong></message>");
  EXPECT_FALSE(client.IsConnected());
  ASSERT_EQ(1u, client.errors.size());
  EXPECT_EQ("The server sent malformed XML.", client.errors[0]);

  RecordingClient big;
  // Set before connecting, so the small limit holds from the first byte of the stream.
  big.SetStanzaLimit(4096);
  big.ConnectDetached("me", "localhost", "desk");
  // 10000 letters against a limit of 4096, in a body that does not end: the limit must apply to a
  // stanza that is still incomplete.
  std::string text = std::string(kHeader) + "<iq type='result' id='auth'/><message><body>" + std::string(10000, 'a');
  big.ReceiveData(text.data(), text.size());
  ASSERT_EQ(1u, big.errors.size());
  EXPECT_EQ("The server sent a stanza that is too large.", big.errors[0]);
  // Many small stanzas in a row are not one large one.
  RecordingClient many;
  many.SetStanzaLimit(4096);
  many.ConnectDetached("me", "localhost", "desk");
  text = std::string(kHeader) + "<iq type='result' id='auth'/>";
  // 200 stanzas of 32 characters are 6400 in total, more than the 4096 allowed for one. They are
  // handed over in a single call, so the count must start again with each stanza and not cover the
  // whole input.
  for (int i = 0; i < 200; ++i) text += "<presence from='a@localhost/r'/>";
  many.ReceiveData(text.data(), text.size());
  EXPECT_TRUE(many.errors.empty());
  EXPECT_TRUE(many.IsConnected());
}

}  // namespace
