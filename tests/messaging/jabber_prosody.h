// A Prosody XMPP server for the tests, run by the test itself: on 127.0.0.1
// at a free port, as the current user, with its own configuration, data
// folder and certificates (made with openssl: a test authority and a
// server certificate for "localhost") in a temporary folder, and stopped
// when the object dies. Accounts are made with prosodyctl.
#ifndef RONDIX_TESTS_MESSAGING_JABBER_PROSODY_H
#define RONDIX_TESTS_MESSAGING_JABBER_PROSODY_H

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

// Call Start() first; Port() and AuthorityFile() are of use once it has returned true, and
// ProblemText() gives the reason once it has returned false.
class ProsodyServer {
 public:
  // The body of a destructor runs before the members are destroyed, so the server has ended before
  // mFolder, which holds its files, goes away.
  ~ProsodyServer() { Stop(); }

  // Makes everything and starts the server; false with the reason in
  // mProblem when it cannot.
  bool Start(const std::vector<std::pair<std::string, std::string>>& accounts) {
    if (mFolder.Path().empty()) return Problem("no temporary folder");
    if (!IsExecutable("/usr/bin/prosody") || !IsExecutable("/usr/bin/prosodyctl")) {
      return Problem("Prosody is not installed (Debian package \"prosody\"; rondix.sh installs it)");
    }
    // The port must be known before WriteConfig(), which writes it into the configuration.
    mPort = FreePort();
    if (mPort <= 0) return Problem("no free port on 127.0.0.1");
    if (!MakeCertificates()) return Problem("openssl could not make the test certificates; see " + Log());
    // Must come before the accounts: prosodyctl reads this file to learn where the data folder is.
    WriteConfig();
    for (const auto& a : accounts) {
      // Anything but 0 counts as failure, including the -1 that Run() returns when the program
      // could not be started or was killed.
      if (Run({"/usr/bin/prosodyctl", "--config", Config(), "register", a.first, "localhost", a.second}) != 0) {
        return Problem("prosodyctl could not make the account " + a.first + "; see " + Log());
      }
    }
    mPid = Spawn({"/usr/bin/prosody", "--config", Config()});
    if (mPid <= 0) return Problem("prosody could not be started");
    // Ready when the client port takes connections (at most 20 s).
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Accepts(mPort)) {
      int status;
      // With WNOHANG the call returns 0 while the server still runs, so a match means that it has
      // ended. Without this check a broken configuration would cost the full 20 s.
      if (waitpid(mPid, &status, WNOHANG) == mPid) {
        // The process has been reaped and its number may be given to another one, so Stop() must
        // not send it a signal.
        mPid = -1;
        // Two logs are joined: the one prosody writes by its configuration, and its plain output,
        // which holds complaints made before that log is open.
        return Problem("prosody ended at start-up; its log: " + TempFolder::Read(mFolder.File("prosody.log")) +
                       TempFolder::Read(Log()));
      }
      // mPid is kept here, so the destructor still ends the server that was too slow.
      if (std::chrono::steady_clock::now() > end) return Problem("prosody did not open its port in 20 s");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }

  // Ends the server: asks, then after 5 s forces.
  void Stop() {
    // Makes a second call, or one after a failed start, do nothing.
    if (mPid <= 0) return;
    kill(mPid, SIGTERM);
    // 100 rounds of 50 ms make the 5 s. waitpid() also reaps the process, so no zombie is left
    // behind.
    for (int i = 0; i < 100; ++i) {
      int status;
      if (waitpid(mPid, &status, WNOHANG) == mPid) {
        mPid = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(mPid, SIGKILL);
    // May block, since SIGKILL cannot be caught or ignored and the end is near.
    waitpid(mPid, nullptr, 0);
    mPid = -1;
  }

  int Port() const { return mPort; }
  // The certificate of the test authority that signed the server's; a client has to trust it for
  // the server's certificate to pass.
  std::string AuthorityFile() const { return mFolder.File("ca.crt"); }
  // Relies on where prosody's file storage puts accounts below data_path: for the user "me" the
  // file is data/localhost/accounts/me.dat.
  bool HasAccount(const std::string& user) const {
    return TempFolder::Exists(mFolder.File("data/localhost/accounts/" + user + ".dat"));
  }
  const std::string& ProblemText() const { return mProblem; }

 private:
  // Returns false so that Start() can note the reason and leave in one statement.
  bool Problem(const std::string& text) {
    mProblem = text;
    return false;
  }
  std::string Config() const { return mFolder.File("prosody.cfg.lua"); }
  std::string Log() const { return mFolder.File("commands.log"); }

  static bool IsExecutable(const char* path) { return access(path, X_OK) == 0; }

  // Binds to port 0, reads back the port the system chose and closes the socket again so that
  // prosody can bind the same number. Returns -1 when a step fails.
  static int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0) {
      port = ntohs(a.sin_port);
    }
    close(fd);
    return port;
  }

  // A refused connection on loopback returns at once, so Start() can ask again and again. A
  // successful one is closed straight away without sending anything.
  static bool Accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
  }

  // Starts a program with its output going to the command log; no shell.
  // The child only redirects and executes (the test may run threads).
  pid_t Spawn(const std::vector<std::string>& args) const {
    // The pointers lead into the strings of args, which live until the call returns. The array is
    // built before fork(), because the child of a program with threads must not allocate memory:
    // another thread may have held the lock.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // O_APPEND puts the output of one command after that of the last. O_CLOEXEC closes this
    // descriptor in the new program, while the copies made by dup2() as its output stay open.
    int log = open(Log().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    pid_t pid = fork();
    if (pid == 0) {
      if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
      }
      execv(argv[0], argv.data());
      // Reached only when execv() failed. _exit() skips the exit handlers and stream buffers
      // inherited from the test program; 127 is the shell's code for a command not found.
      _exit(127);
    }
    if (log >= 0) close(log);
    return pid;
  }

  // Waits for the program to end and returns its exit code, or -1 when it was not started, could
  // not be waited for or died from a signal.
  int Run(const std::vector<std::string>& args) const {
    pid_t pid = Spawn(args);
    if (pid <= 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  bool MakeCertificates() {
    std::string d = mFolder.Path() + "/";
    // These are the names the server's certificate will be valid for: the accounts' host and the
    // room service.
    TempFolder::Write(d + "ext.cnf", "subjectAltName=DNS:localhost,DNS:conference.localhost\n");
    // The order matters: the authority's key and certificate first, then the server's key and
    // request, then the signing, which needs both. The first failure skips the rest. With -nodes
    // the keys have no passphrase, so nothing stops to ask for one.
    return Run({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "ca.key", "-out",
                d + "ca.crt", "-days", "2", "-subj", "/CN=Rondix Test Authority"}) == 0 &&
           Run({"/usr/bin/openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "server.key", "-out",
                d + "server.csr", "-subj", "/CN=localhost"}) == 0 &&
           Run({"/usr/bin/openssl", "x509", "-req", "-in", d + "server.csr", "-CA", d + "ca.crt", "-CAkey",
                d + "ca.key", "-CAcreateserial", "-out", d + "server.crt", "-days", "2", "-extfile", d + "ext.cnf"}) ==
               0;
  }

  void WriteConfig() {
    std::string d = mFolder.Path() + "/";
    std::string port = std::to_string(mPort);
    std::string ssl = "  ssl = { certificate = \"" + d + "server.crt\"; key = \"" + d + "server.key\"; }\n";
    // "daemonize = false" keeps prosody the direct child of the test; if it went into the
    // background, mPid would name a process that has ended, and Start() and Stop() would lose hold
    // of the server. Required encryption makes clients use TLS before they log in.
    TempFolder::Write(Config(),
                      "pidfile = \"" + d +
                          "prosody.pid\"\n"
                          "data_path = \"" +
                          d +
                          "data\"\n"
                          "certificates = \"" +
                          d +
                          "\"\n"
                          "run_as_root = true\n"
                          "daemonize = false\n"
                          "log = { info = \"" +
                          d +
                          "prosody.log\" }\n"
                          "interfaces = { \"127.0.0.1\" }\n"
                          "c2s_ports = { " +
                          port +
                          " }\n"
                          "c2s_interfaces = { \"127.0.0.1\" }\n"
                          "s2s_ports = { }\n"
                          "component_ports = { }\n"
                          "http_ports = { }\n"
                          "https_ports = { }\n"
                          "c2s_require_encryption = true\n"
                          "authentication = \"internal_hashed\"\n"
                          "allow_registration = true\n"
                          "modules_enabled = { \"roster\"; \"saslauth\"; \"tls\"; \"disco\"; \"ping\"; \"register\" }\n"
                          "modules_disabled = { \"s2s\"; \"offline\" }\n"
                          "VirtualHost \"localhost\"\n" +
                          ssl +
                          // A second name that the server's certificate does not carry.
                          "VirtualHost \"other.test\"\n" + ssl +
                          "Component \"conference.localhost\" \"muc\"\n"
                          "  muc_room_locking = false\n");
    mkdir((d + "data").c_str(), 0700);
  }

  TempFolder mFolder;
  int mPort = -1;
  // Above 0 while there is a child that has not been reaped; otherwise Stop() has nothing to do.
  pid_t mPid = -1;
  std::string mProblem;
};

#endif
