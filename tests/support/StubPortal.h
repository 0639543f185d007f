/*
 * Lets a test play the desktop side of a file dialog over a real D-Bus connection. The bus is
 * started first and its address goes to the stub and, through the environment guard if wanted, to
 * the code under test. The stub's constructor waits until its thread has connected and asked for
 * the portal's name, so Running() and Ready() tell whether setup worked. The test queues answers
 * before it triggers a call; the stub's thread pairs each incoming call with the oldest answer and
 * signals the result from a timer. The recorded calls and queued answers are shared between the
 * two threads under one mutex.
 */
#pragma once
// Test support for the desktop file chooser: a private session bus (the real dbus-daemon,
// started with a configuration of its own: no activatable services) and a stub of the
// XDG desktop portal's FileChooser on it, served from a thread of the test process on its
// own connection. The stub records every call and answers through the request object's
// Response signal as the test says.
#include <fcntl.h>
#include <gio/gio.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"

extern char** environ;

// A dbus-daemon of the test's own, listening on a socket in a temporary folder.
class TPrivateBus {
public:
  // Start-up failures of the daemon do not throw: they leave FPid at 0 or FAddress empty, which
  // Running() reports. Failing to create the folder does throw.
  TPrivateBus() {
    // Process id and object address together keep the folders of parallel test processes, and of
    // several buses alive in one process, apart.
    FDir = TestTempFolder() / ("lorm_bus_" + std::to_string(::getpid()) + "_" +
                                                      std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(FDir);
    std::string config = (FDir / "bus.conf").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the daemon is spawned to read it.
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n  <type>session</type>\n"
                             "  <listen>unix:path="
                          << (FDir / "bus").string()
                          << "</listen>\n  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n"
                             "  </policy>\n</busconfig>\n";
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Its notes (it cannot raise its file limit as an unprivileged user…) are not the test's.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string configArg = "--config-file=" + config;
    // With --nofork the daemon stays the process that was spawned, so FPid is the one Stop() must
    // signal and wait for.
    const char* argv[] = {"dbus-daemon", configArg.c_str(), "--nofork", "--print-address", nullptr};
    if (posix_spawnp(&FPid, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ) != 0) FPid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The daemon prints its address once it listens.
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    // The address may arrive in pieces, so reading goes on until a newline. The 10 seconds apply
    // to each wait, not to the whole loop. A daemon that exits early closes the pipe, and the read
    // of 0 bytes ends the loop; this needs the parent's own writing end closed first.
    while (FPid && line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
      char buf[256];
      ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, size_t(n));
    }
    ::close(out[0]);
    // Text without a closing newline is dropped as incomplete, leaving the address empty.
    if (size_t nl = line.find('\n'); nl != std::string::npos) FAddress = line.substr(0, nl);
  }
  ~TPrivateBus() {
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(FDir, ec);
  }
  TPrivateBus(const TPrivateBus&) = delete;
  TPrivateBus& operator=(const TPrivateBus&) = delete;

  bool Running() const { return FPid > 0 && !FAddress.empty(); }
  const std::string& Address() const { return FAddress; }
  // The bus goes away (every connection to it closes).
  void Stop() {
    // Stop() may be called by the test and again by the destructor. Clearing FPid after the wait
    // keeps the second call from signalling a process id the system may have reused.
    if (FPid > 0) {
      ::kill(FPid, SIGTERM);
      int status = 0;
      ::waitpid(FPid, &status, 0);
      FPid = 0;
    }
  }

private:
  std::filesystem::path FDir;
  pid_t FPid = 0;
  std::string FAddress;
};

// Sets an environment variable for a scope (unset when value is null) and restores it.
class TEnvScope {
public:
  TEnvScope(const char* name, const char* value) : FName(name) {
    // The old value is copied, since setenv may invalidate the pointer getenv returned. FHad tells
    // a variable that was set but empty from one that was unset.
    if (const char* old = std::getenv(name)) FOld = old, FHad = true;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~TEnvScope() {
    if (FHad) ::setenv(FName.c_str(), FOld.c_str(), 1);
    else ::unsetenv(FName.c_str());
  }
  TEnvScope(const TEnvScope&) = delete;
  TEnvScope& operator=(const TEnvScope&) = delete;

private:
  std::string FName, FOld;
  bool FHad = false;
};

// The portal's FileChooser, served on its own thread and connection.
class TStubPortal {
public:
  struct TCall {
    std::string Method, Parent, Title;
    // Copies of a TCall share this pointer without a reference of their own, so one returned by
    // Call() must not outlive the stub. It stays null for a recorded "Close".
    GVariant* Options = nullptr;  // a{sv}, owned by the stub
  };
  // How the next call is answered: Response (-1: no Response at all) with Results (GVariant
  // text of an a{sv}), After DelayMs; Then runs on the stub's thread after answering.
  struct TAnswer {
    int Response = 0;
    std::string Results = "@a{sv} {}";
    unsigned DelayMs = 0;
    std::function<void()> Then;
  };

  // Methods: the FileChooser methods the stub offers (others are unknown methods).
  explicit TStubPortal(const std::string& Address, std::vector<std::string> Methods = {"OpenFile", "SaveFile"})
      : FMethods(std::move(Methods)) {
    std::promise<bool> ready;
    auto started = ready.get_future();
    FThread = std::thread([this, Address, &ready] { Run(Address, ready); });
    // Blocks until Run() has reported success or failure. The wait also keeps the local promise
    // alive while the thread holds a reference to it, and makes FConnection visible to this
    // thread.
    FReady = started.get();
  }
  ~TStubPortal() {
    // Quits from inside the loop, so a loop not yet running cannot miss it.
    GSource* quit = g_idle_source_new();
    g_source_set_callback(
        quit, [](gpointer loop) -> gboolean { g_main_loop_quit(static_cast<GMainLoop*>(loop)); return G_SOURCE_REMOVE; },
        FLoop, nullptr);
    g_source_attach(quit, FContext);
    g_source_unref(quit);
    // The join comes before the releases below because the thread uses the loop and context and
    // may still append to FCalls until it ends.
    if (FThread.joinable()) FThread.join();
    g_main_loop_unref(FLoop);
    g_main_context_unref(FContext);
    for (TCall& c : FCalls)
      if (c.Options) g_variant_unref(c.Options);
  }
  TStubPortal(const TStubPortal&) = delete;
  TStubPortal& operator=(const TStubPortal&) = delete;

  bool Ready() const { return FReady; }
  void Answer(TAnswer A) {
    std::lock_guard<std::mutex> lock(FMutex);
    FAnswers.push_back(std::move(A));
  }
  void AnswerUris(const std::string& UrisText) {
    // UrisText is the GVariant text of the array: "['x']" becomes "{'uris': <['x']>}", where the
    // angle brackets box the value as a variant.
    Answer(TAnswer{0, "{'uris': <" + UrisText + ">}", 0, nullptr});
  }
  size_t CallCount() {
    std::lock_guard<std::mutex> lock(FMutex);
    return FCalls.size();
  }
  TCall Call(size_t i) {
    std::lock_guard<std::mutex> lock(FMutex);
    // Returns a copy, as the stub's thread may grow the vector once the lock is released. An index
    // past the end throws std::out_of_range.
    return FCalls.at(i);
  }
  // The portal leaves the bus (its connection closes).
  void Leave() {
    if (FConnection) g_dbus_connection_close_sync(FConnection, nullptr, nullptr);
  }

  // An option of a call as GVariant text ("" when absent).
  static std::string Option(const TCall& C, const char* Name) {
    GVariant* v = C.Options ? g_variant_lookup_value(C.Options, Name, nullptr) : nullptr;
    if (!v) return std::string();
    // FALSE leaves out type annotations, but strings keep their quotes: a string option abc comes
    // back as 'abc' and a boolean as true.
    gchar* text = g_variant_print(v, FALSE);
    std::string s(text);
    g_free(text);
    g_variant_unref(v);
    return s;
  }
  // A byte-string option (current_folder) without its closing nul.
  static std::string BytesOption(const TCall& C, const char* Name) {
    // An option of another type than "ay" is also reported as "<absent>". The bytes "ab" with a
    // nul give "ab"; without it they give "ab<no nul>".
    GVariant* v = C.Options ? g_variant_lookup_value(C.Options, Name, G_VARIANT_TYPE("ay")) : nullptr;
    if (!v) return std::string("<absent>");
    gsize n = 0;
    const char* data = static_cast<const char*>(g_variant_get_fixed_array(v, &n, 1));
    std::string s(data, n);
    g_variant_unref(v);
    if (!s.empty() && s.back() == '\0') s.pop_back();
    else s += "<no nul>";
    return s;
  }

private:
  void Run(const std::string& Address, std::promise<bool>& Ready) {
    GMainContext* context = FContext;
    // GDBus delivers calls to the context that is the thread's default when an object is
    // registered. This must therefore come before the registration, or the handlers would wait on
    // a context this thread does not run.
    g_main_context_push_thread_default(context);
    FConnection = g_dbus_connection_new_for_address_sync(
        Address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    guint registration = 0;
    bool ok = false;
    if (FConnection) {
      std::string xml = "<node><interface name='org.freedesktop.portal.FileChooser'>";
      for (const std::string& m : FMethods)
        xml += "<method name='" + m +
               "'><arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='a{sv}' direction='in'/>"
               "<arg type='o' direction='out'/></method>";
      xml += "</interface></node>";
      GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(xml.c_str(), nullptr);
      static const GDBusInterfaceVTable vtable = {&TStubPortal::MethodCall, nullptr, nullptr, {}};
      // The object is exported before the name is requested, so a client that finds the name on
      // the bus also finds the chooser behind it.
      registration = g_dbus_connection_register_object(FConnection, "/org/freedesktop/portal/desktop",
                                                       info->interfaces[0], &vtable, this, nullptr, nullptr);
      g_dbus_node_info_unref(info);
      GVariant* r = g_dbus_connection_call_sync(FConnection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName",
                                                g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      if (r) {
        guint32 code = 0;
        g_variant_get(r, "(u)", &code);
        ok = code == 1;
        g_variant_unref(r);
      }
    }
    // Set on every path, failures included, because the constructor is blocked on it. Calls
    // arriving before the loop starts wait in the context.
    Ready.set_value(ok);
    if (ok) g_main_loop_run(FLoop);
    if (registration) g_dbus_connection_unregister_object(FConnection, registration);
    for (guint id : FRequests) g_dbus_connection_unregister_object(FConnection, id);
    if (FConnection) {
      g_dbus_connection_close_sync(FConnection, nullptr, nullptr);
      g_object_unref(FConnection);
    }
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_pop_thread_default(context);
  }

  // Carries one call's answer from MethodCall to Respond, which deletes it. Sender and path are
  // copied because the handler's arguments are gone by the time the timer fires.
  struct TPending {
    TStubPortal* Self;
    std::string Sender, Path;
    TAnswer Answer;
  };

  static void MethodCall(GDBusConnection*, const gchar* Sender, const gchar*, const gchar*, const gchar* Method,
                         GVariant* Parameters, GDBusMethodInvocation* Invocation, gpointer User) {
    auto* self = static_cast<TStubPortal*>(User);
    TCall call;
    call.Method = Method;
    const gchar *parent = nullptr, *title = nullptr;
    // "&s" borrows the strings from Parameters, while "@a{sv}" takes a new reference, which the
    // destructor releases through FCalls.
    g_variant_get(Parameters, "(&s&s@a{sv})", &parent, &title, &call.Options);
    call.Parent = parent;
    call.Title = title;
    // Stays "t" when the caller passes no handle_token, as a failed lookup leaves the variable
    // alone.
    const gchar* token = "t";
    g_variant_lookup(call.Options, "handle_token", "&s", &token);
    // Builds the path the caller can work out in advance: sender ":1.42" with token "abc" gives
    // ".../request/1_42/abc".
    std::string sender = Sender + 1;
    for (char& c : sender)
      if (c == '.') c = '_';
    auto* pending = new TPending{self, Sender, "/org/freedesktop/portal/desktop/request/" + sender + "/" + token, {}};
    {
      std::lock_guard<std::mutex> lock(self->FMutex);
      self->FCalls.push_back(call);
      if (!self->FAnswers.empty()) {
        pending->Answer = std::move(self->FAnswers.front());
        self->FAnswers.erase(self->FAnswers.begin());
      } else {
        // With no answer queued the call gets response 1 with empty results and no delay, so the
        // caller is not left waiting.
        pending->Answer.Response = 1;
      }
    }
    // The request object: its Close is recorded as a call named "Close".
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.freedesktop.portal.Request'><method name='Close'/></interface></node>", nullptr);
    static const GDBusInterfaceVTable requestTable = {&TStubPortal::RequestCall, nullptr, nullptr, {}};
    // Exported before the path is returned, so a Close sent straight after the reply finds its
    // object. An id of 0 means the registration failed, and then there is nothing to unregister
    // later.
    guint id = g_dbus_connection_register_object(self->FConnection, pending->Path.c_str(), info->interfaces[0],
                                                 &requestTable, self, nullptr, nullptr);
    g_dbus_node_info_unref(info);
    if (id) self->FRequests.push_back(id);
    g_dbus_method_invocation_return_value(Invocation, g_variant_new("(o)", pending->Path.c_str()));
    // Even with a delay of 0 the timer fires only after this handler returns, so the reply with
    // the path is sent ahead of the Response signal.
    GSource* later = g_timeout_source_new(pending->Answer.DelayMs);
    g_source_set_callback(later, &TStubPortal::Respond, pending, nullptr);
    g_source_attach(later, g_main_context_get_thread_default());
    g_source_unref(later);
  }

  static void RequestCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* Method, GVariant*,
                          GDBusMethodInvocation* Invocation, gpointer User) {
    auto* self = static_cast<TStubPortal*>(User);
    {
      std::lock_guard<std::mutex> lock(self->FMutex);
      // Only the method name is filled in. A Close does not cancel the pending answer; its timer
      // still fires.
      TCall call;
      call.Method = Method;
      self->FCalls.push_back(call);
    }
    g_dbus_method_invocation_return_value(Invocation, nullptr);
  }

  static gboolean Respond(gpointer P) {
    auto* pending = static_cast<TPending*>(P);
    TStubPortal* self = pending->Self;
    if (pending->Answer.Response >= 0) {
      GVariant* results = g_variant_parse(G_VARIANT_TYPE("a{sv}"), pending->Answer.Results.c_str(), nullptr, nullptr, nullptr);
      // Results that do not parse as a{sv} are replaced by an empty dictionary, so the caller
      // still gets its Response.
      if (!results) results = g_variant_new("a{sv}", nullptr);
      g_dbus_connection_emit_signal(self->FConnection, pending->Sender.c_str(), pending->Path.c_str(),
                                    "org.freedesktop.portal.Request", "Response",
                                    g_variant_new("(u@a{sv})", guint32(pending->Answer.Response), results), nullptr);
      // Flushed before Then runs, so that a Then which closes the connection or stops the bus
      // cannot overtake the signal.
      g_dbus_connection_flush_sync(self->FConnection, nullptr, nullptr);
    }
    if (pending->Answer.Then) pending->Answer.Then();
    delete pending;
    return G_SOURCE_REMOVE;
  }

  std::vector<std::string> FMethods;
  std::thread FThread;
  bool FReady = false;
  // Context and loop are created by these initializers, before the constructor's body starts the
  // thread that uses them.
  GMainContext* FContext = g_main_context_new();
  GMainLoop* FLoop = g_main_loop_new(FContext, FALSE);
  GDBusConnection* FConnection = nullptr;
  // Guards FCalls and FAnswers, which both the test's thread and the stub's thread touch.
  std::mutex FMutex;
  std::vector<TCall> FCalls;
  std::vector<TAnswer> FAnswers;
  std::vector<guint> FRequests;  // registered request objects (the stub's thread only)
};
