// VxCoreUtils: optional libraries and their entry points, the CD door, instances and keys
// among this program's own windows, file-type associations on the desktop, the desktop's
// recently used files and its folder chooser.
#include <fcntl.h>
#include <gio/gio.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>

#include "foundation/DizThemeBinding.h"
#include "label/VxCoreUtils.h"
#include "label/VxCoreUtilsInternal.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/PortalFileChooser.h"
#include "platform/win/Backend.h"
#include "platform/win/OSError.h"
#include "platform/win/WinUser.h"

namespace VxCoreUtils {

namespace {

// LoadDLL sets and raises this one code for every failed load, whatever reason the loader itself
// had.
constexpr uint32_t kModuleNotFound = 126;

// Frees a loaded library when the scope ends, also after an error.
struct TModuleGuard {
  // May be null; the destructor then frees nothing. Copying the guard would free the module twice,
  // so it stays a local in the scope that uses the library.
  HLIBMODULE Module;
  ~TModuleGuard() {
    if (Module) FreeLibraryModule(Module);
  }
};

// Looks an entry up by name and casts it to the function type F. A library may lack the entry, so
// the callers here test the result before they call it.
template <class F>
F Proc(HLIBMODULE Module, const std::string& Name) {
  return LibraryProcAs<F>(GetLibraryProc(Module, Name.c_str()));
}

}  // namespace

// --- libraries ---------------------------------------------------------------------------------

TLibraryModule* LoadDLL(const std::string& Library) {
  // The module returned belongs to the caller. RegisterServer and UnregisterServer hand it
  // straight to a TModuleGuard, while the functions that want a quiet failure call
  // LoadLibraryModule themselves.
  HLIBMODULE m = LoadLibraryModule(Library);
  if (!m) {
    SetLastError(kModuleNotFound);
    RaiseLastOSError(kModuleNotFound);
  }
  return m;
}

// A library that does not load, or lacks the entry, is passed over silently. The entry runs while
// the guard holds the library and gets the module as its instance; CmdLine is lent to it only for
// the length of the call.
void RunDll32Internal(HWND Wnd, const std::string& Library, const std::string& Entry, const std::string& CmdLine,
                      int Show) {
  HLIBMODULE m = LoadLibraryModule(Library);
  if (!m) return;
  TModuleGuard guard{m};
  if (auto entry = Proc<TRunDllEntry>(m, Entry)) entry(Wnd, m, CmdLine.c_str(), Show);
}

// A library that does not load raises through LoadDLL, but a missing entry or a nonzero result
// only gives false. The guard frees the library after the result has been compared.
bool RegisterServer(const std::string& Library) {
  TModuleGuard guard{LoadDLL(Library)};
  auto reg = Proc<TDllServerEntry>(guard.Module, "DllRegisterServer");
  return reg && reg() == 0;
}

// The server is first asked whether it can be unloaded. A nonzero answer, or no DllCanUnloadNow at
// all, ends in false before anything is unregistered.
bool UnregisterServer(const std::string& Library) {
  TModuleGuard guard{LoadDLL(Library)};
  auto canUnload = Proc<TDllServerEntry>(guard.Module, "DllCanUnloadNow");
  if (!canUnload || canUnload() != 0) return false;
  auto unreg = Proc<TDllServerEntry>(guard.Module, "DllUnregisterServer");
  return unreg && unreg() == 0;
}

bool GetDLLVersion(const std::string& Library, int& Major, int& Minor) {
  HLIBMODULE m = LoadLibraryModule(Library);
  if (!m) return false;
  TModuleGuard guard{m};
  if (auto get = Proc<TDllGetVersionEntry>(m, "DllGetVersion")) {
    TDllVersionInfo info{};
    // DllGetVersion reads cbSize to learn which layout the caller passed, so the size has to be
    // set before the call.
    info.cbSize = sizeof info;
    if (get(&info) == 0) {
      Major = static_cast<int>(info.dwMajorVersion);
      Minor = static_cast<int>(info.dwMinorVersion);
    }
  } else {
    // A library without DllGetVersion is reported as version 4.0, and the call still counts as a
    // success.
    Major = 4;
    Minor = 0;
  }
  return true;
}

// No library of the desktop is held for us: nothing to free.
void FreeUnusedOle() {}

// Every step needs the one before: library, all three entries, source, destination. The result is
// true only when the copy itself reports no error.
bool LZFileExpand(const std::string& Source, const std::string& Dest) {
  HLIBMODULE m = LoadLibraryModule("LZ32.dll");
  if (!m) return false;
  TModuleGuard guard{m};
  auto open = Proc<TLZOpenFileAEntry>(m, "LZOpenFileA");
  auto copy = Proc<TLZCopyEntry>(m, "LZCopy");
  auto close = Proc<TLZCloseEntry>(m, "LZClose");
  if (!open || !copy || !close) return false;
  TLzOpenFileRecord from{}, to{};
  // Both records carry their own size, set before either is passed to LZOpenFileA.
  from.cBytes = to.cBytes = sizeof(TLzOpenFileRecord);
  const int source = open(Source.c_str(), &from, 0x40);
  // The old Dest is removed only after this test, so a source that cannot be opened leaves an
  // existing Dest in place.
  if (source < 0) return false;
  ::unlink(Dest.c_str());
  const int dest = open(Dest.c_str(), &to, 0x1011);
  bool ok = false;
  // LZCopy returns the number of bytes written, or a negative error. Zero is therefore a success,
  // as with an empty source.
  if (dest >= 0) ok = copy(source, dest) >= 0;
  // The source is open on every path that gets here; the destination only when its handle is not
  // negative.
  close(source);
  if (dest >= 0) close(dest);
  return ok;
}

// --- the CD door -------------------------------------------------------------------------------

namespace {
// What CdDoor returns: the first when the drive refuses the request, the second when the device
// cannot be opened. Success is 0.
constexpr uint32_t kMciHardware = 262, kMciNoDevice = 263;

uint32_t CdDoor(unsigned long Request) {
  // O_NONBLOCK lets the drive be opened with no disc in it, which is the normal state when the
  // tray is to be closed.
  const int fd = ::open("/dev/cdrom", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return kMciNoDevice;
  const bool ok = ::ioctl(fd, Request, 0) == 0;
  ::close(fd);
  return ok ? 0 : kMciHardware;
}
}  // namespace

uint32_t OpenCdDrive() { return CdDoor(CDROMEJECT); }
uint32_t CloseCdDrive() { return CdDoor(CDROMCLOSETRAY); }

// --- the desktop's own parts -----------------------------------------------------------------

void HideTraybar() {}
void ShowTraybar() {}
void HideStartButton() {}
void ShowStartButton() {}
intptr_t MonitorOn() { return 0; }
intptr_t LowPower() { return 0; }
intptr_t MonitorOff() { return 0; }

// --- instances and windows -------------------------------------------------------------------

namespace {
// FindWindow takes a null name as "any", while an empty string would be compared as a name. The
// pointer belongs to S, so S must outlive its use.
const char* OrNull(const std::string& S) { return S.empty() ? nullptr : S.c_str(); }

// The window Wnd's owned pop-up that is active, else the first shown and enabled one, else Wnd.
HWND LastActivePopup(HWND Wnd) {
  HWND active = GetActiveWindow();
  // Only a direct owner counts here: a pop-up of a pop-up does not match. This path skips the
  // shown and enabled tests of the search below, so ActivatePrevInstance makes them itself.
  if (active && GetWindow(active, GW_OWNER) == Wnd) return active;
  struct Search {
    HWND Owner, Found;
  } s{Wnd, nullptr};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (GetWindow(w, GW_OWNER) == s->Owner && IsWindowVisible(w) && IsWindowEnabled(w)) {
          s->Found = w;
          // FALSE ends the enumeration, so the first match is the one kept.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.Found ? s.Found : Wnd;
}
}  // namespace

HWND FindPrevInstance(const std::string& ClassName, const std::string& Title) {
  // With both names empty FindWindow would get two nulls and return just any window, so this is
  // answered as "none".
  if (ClassName.empty() && Title.empty()) return nullptr;
  return FindWindow(OrNull(ClassName), OrNull(Title));
}

void RestoreOtherInstance(const std::string& ClassName, const std::string& Caption) {
  HWND w = FindWindow(OrNull(ClassName), OrNull(Caption));
  if (!w) return;
  ShowWindow(w, SW_SHOW);
  // From here the owner, if there is one, stands in for the window found, and the minimised test
  // and the foreground call act on it. Only one step is taken, where ActivatePrevInstance climbs
  // to the topmost owner.
  if (HWND owner = GetWindow(w, GW_OWNER)) w = owner;
  if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
  SetForegroundWindow(w);
}

bool ActivatePrevInstance(const std::string& ClassName, const std::string& Title) {
  HWND wnd = FindPrevInstance(ClassName, Title);
  if (!wnd) return false;
  // Climbs from the window found to the top of its chain of owners, stopping below the desktop
  // window. The class test and everything after it work on that top window.
  for (HWND owner = GetWindow(wnd, GW_OWNER); owner && owner != GetDesktopWindow(); owner = GetWindow(owner, GW_OWNER))
    wnd = owner;
  if (WindowClassName(wnd) != "TApplication") {
    ActivateWindow(wnd);
  } else {
    bool builder = false;
    // Looks through the windows of the same thread for one of class TAppBuilder. When there is
    // one, the window found does not count as a previous instance: the result is false and nothing
    // is shown or activated.
    EnumThreadWindows(
        GetWindowThreadProcessId(wnd, nullptr),
        [](HWND w, LPARAM p) -> BOOL {
          if (WindowClassName(w) != "TAppBuilder") return TRUE;
          *reinterpret_cast<bool*>(p) = true;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&builder));
    if (builder) return false;
    if (IsIconic(wnd)) {
      // A minimised application window is asked to restore itself by the system command, so its
      // own window procedure carries that out. No pop-up is looked for on this path.
      SendMessage(wnd, WM_SYSCOMMAND, SC_RESTORE, 0);
      return true;
    }
    // Shown without activation, because the lines below choose whether the window itself or one of
    // its pop-ups becomes active.
    ShowWinNoAnimate(wnd, SW_SHOWNOACTIVATE);
  }
  // Gives wnd itself when no pop-up qualifies, and then ActivateWindow takes the other branch. A
  // real pop-up, such as an open dialog, is brought to the front instead of its owner.
  HWND popup = LastActivePopup(wnd);
  if (popup != wnd && IsWindowVisible(popup) && IsWindowEnabled(popup)) SetForegroundWindow(popup);
  else ActivateWindow(popup);
  return true;
}

void SwitchToWindow(HWND Wnd, bool Restore) {
  // A disabled window, for example one waiting behind a modal dialog, is left as it is.
  if (!IsWindowEnabled(Wnd)) return;
  SetForegroundWindow(Wnd);
  if (Restore && IsWindowVisible(Wnd)) {
    // SC_RESTORE would bring a maximised window back to its normal size, so it is sent only when
    // the window is not maximised.
    if (!IsZoomed(Wnd)) SendMessage(Wnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    SetFocus(Wnd);
  }
}

// True means that a window of the class was found and the messages were sent; it does not tell
// whether the window used them. SendMessage returns after each message is handled, so they arrive
// strictly in order.
bool SendKey(const std::string& WindowClass, char Key) {
  HWND wnd = FindWindow(WindowClass.c_str(), nullptr);
  if (!wnd) return false;
  // The low byte is the virtual key and the high byte the shift state: 0x100 for Shift, 0x200 for
  // Ctrl. The value is -1 when no key gives the character; then no modifier is sent and the scan
  // code is 0.
  const SHORT scan = VkKeyScan(Key);
  const bool shift = scan != -1 && (scan & 0x100), ctrl = scan != -1 && (scan & 0x200);
  const UINT code = scan == -1 ? 0 : MapVirtualKey(static_cast<UINT>(scan & 0xFF), 0) & 0xFF;
  // Builds the lParam of a modifier key: scan code from bit 16 up, repeat count 1 in the low word.
  // Shift with scan code 0x2A gives 0x002A0001, and 0xC02A0001 when released.
  auto modifier = [&](UINT msg, WPARAM vk, LPARAM extra) {
    SendMessage(wnd, msg, vk, static_cast<LPARAM>((MapVirtualKey(static_cast<UINT>(vk), 0) << 16) + 1) | extra);
  };
  // Bits 30 and 31 mark a key that was down and is now going up, as WM_KEYUP carries them.
  const LPARAM up = static_cast<LPARAM>(0xC0000000u);
  // Modifiers go down before the character and come up after it, so the window sees them held
  // around it.
  if (shift) modifier(WM_KEYDOWN, VK_SHIFT, 0);
  if (ctrl) modifier(WM_KEYDOWN, VK_CONTROL, 0);
  const LPARAM param = static_cast<LPARAM>(((0xFF00u | code) << 16) + 1);
  const WPARAM ch = static_cast<unsigned char>(Key);
  SendMessage(wnd, WM_KEYDOWN, ch, param);
  SendMessage(wnd, WM_CHAR, ch, param);
  SendMessage(wnd, WM_KEYUP, ch, param | up);
  if (shift) modifier(WM_KEYUP, VK_SHIFT, up);
  if (ctrl) modifier(WM_KEYUP, VK_CONTROL, up);
  return true;
}

// --- file types --------------------------------------------------------------------------------

namespace {
// A registry key name or extension: no separators, no "..", no control characters.
bool PlainName(const std::string& S) {
  // TypeName and Extension become parts of registry paths, where a backslash would start a subkey,
  // and brackets and the equals sign are marks of ini text. Bytes from 0x80 up pass, so UTF-8
  // names are accepted.
  if (S.empty() || S.find("..") != std::string::npos || S.find_first_of("/\\[]=") != std::string::npos) return false;
  for (unsigned char c : S)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// Letters, digits and "+-." as they are (ASCII lower case), anything else as "-".
std::string Identifier(const std::string& S) {
  std::string r;
  // Works byte by byte, so a character of several bytes turns into as many dashes: "Label File"
  // gives "label-file". The unsigned char keeps the argument of isalnum and tolower in range.
  for (unsigned char c : S) r += std::isalnum(c) || std::strchr("+-.", c) ? static_cast<char>(std::tolower(c)) : '-';
  return r;
}

std::string XmlText(const std::string& S) {
  // The result goes into element text and into an attribute value, so quotes have to be escaped as
  // well as angle brackets. GLib allocates it, hence the copy and the g_free.
  gchar* e = g_markup_escape_text(S.c_str(), static_cast<gssize>(S.size()));
  std::string r(e);
  g_free(e);
  return r;
}

[[noreturn]] void CannotWrite(const std::string& What) { throw EIniFileException("Unable to write to " + What); }

// The MimeType list of an existing desktop entry, so a second extension adds to it.
std::vector<std::string> EntryMimeTypes(const std::string& Path) {
  std::vector<std::string> types;
  std::unique_ptr<TStringList> lines(new TStringList);
  try {
    lines->LoadFromFile(Path);
  } catch (...) {
    // No entry yet, or one that cannot be read, means no types to carry over.
    return types;
  }
  for (int i = 0; i < lines->Count(); ++i) {
    const std::string l = lines->Get(i);
    if (l.rfind("MimeType=", 0) != 0) continue;
    std::string rest = l.substr(9);
    // Splits at semicolons and skips empty pieces, so "a/b;c/d;" gives two types and a last piece
    // without its semicolon counts too.
    for (std::size_t b = 0; b < rest.size();) {
      std::size_t e = rest.find(';', b);
      if (e == std::string::npos) e = rest.size();
      if (e > b) types.push_back(rest.substr(b, e - b));
      b = e + 1;
    }
  }
  return types;
}
}  // namespace

void AssociateExtension(const std::string& Icon, const std::string& TypeName, const std::string& ProgramPath,
                        const std::string& Extension) {
  // Both names are checked before the first write, so a refused name leaves registry and desktop
  // untouched. Extension is expected without its dot, which is added below.
  if (!PlainName(TypeName)) throw EIniFileException("Invalid file type name \"" + TypeName + "\"");
  if (!PlainName(Extension)) throw EIniFileException("Invalid extension \"" + Extension + "\"");
  // The classes root of the registry store: the type, its icon, its open command, and the
  // extension naming the type.
  TRegistryIniFile classes("Software\\Classes");
  classes.WriteString(TypeName, "", TypeName);
  if (!Icon.empty()) classes.WriteString(TypeName + "\\DefaultIcon", "", Icon);
  // The empty value name stands for the key's default value. Both parts of the command are quoted
  // so that paths with blanks remain single arguments.
  classes.WriteString(TypeName + "\\shell\\open\\command", "", "\"" + ProgramPath + "\" \"%1\"");
  classes.UpdateFile();
  TRegistryIniFile extension("Software\\Classes");
  extension.WriteString("." + Extension, "", TypeName);
  extension.UpdateFile();

  // The desktop: a MIME type of the extension's own, a desktop entry of the type that
  // opens it, and that entry made the type's default.
  const std::string data = internal::DataHome();
  // The extension "LBL" gives "application/x-lorm-lbl". The same identifier names the XML file, so
  // associating the extension again rewrites that file.
  const std::string mime = "application/x-lorm-" + Identifier(Extension);
  const std::string packages = data + "/mime/packages";
  if (!internal::MakeFolders(packages)) CannotWrite(packages);
  const std::string xml = packages + "/lorm-" + Identifier(Extension) + ".xml";
  if (!internal::WriteWhole(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                 "  <mime-type type=\"" + mime + "\">\n    <comment>" + XmlText(TypeName) +
                                     "</comment>\n    <glob pattern=\"*." + XmlText(Extension) +
                                     "\"/>\n  </mime-type>\n</mime-info>\n"))
    CannotWrite(xml);
  // The tool reads the packages folder below the path it is given, so the XML has to be written
  // first and the argument is its parent folder.
  internal::RunAndWait({"update-mime-database", data + "/mime"});

  const std::string apps = data + "/applications";
  if (!internal::MakeFolders(apps)) CannotWrite(apps);
  // Named after the type, not the extension: several extensions of one type share a single desktop
  // entry.
  const std::string id = "lorm-" + Identifier(TypeName) + ".desktop";
  const std::string entry = apps + "/" + id;
  std::vector<std::string> types = EntryMimeTypes(entry);
  // Added only when absent, so repeating the call does not lengthen the list.
  if (std::find(types.begin(), types.end(), mime) == types.end()) types.push_back(mime);
  std::string mimeList;
  for (const std::string& t : types) mimeList += t + ";";
  // A copy is trimmed, since the registry above keeps the index. "app.ico,-3" becomes "app.ico",
  // while "a,b.ico" stays whole because letters follow the comma.
  std::string icon = Icon;
  // "file.ico,0" names an icon by its index in the file; the desktop takes the file.
  if (const std::size_t comma = icon.rfind(','); comma != std::string::npos &&
      icon.find_first_not_of("-0123456789", comma + 1) == std::string::npos)
    icon.erase(comma);
  // The entry is written anew, and only its MIME types survive from an earlier one. %f stands for
  // the file to open, and NoDisplay keeps the entry out of the menus.
  std::string text = "[Desktop Entry]\nType=Application\nName=" + internal::DesktopEntryString(TypeName) +
                     "\nExec=" + internal::DesktopExecArg(ProgramPath) + " %f\nMimeType=" + mimeList +
                     "\nNoDisplay=true\n";
  if (!icon.empty()) text += "Icon=" + internal::DesktopEntryString(icon) + "\n";
  if (!internal::WriteWhole(entry, text)) CannotWrite(entry);
  // xdg-mime wants the file name of the entry, not its path, and the entry must be in place by
  // now. A failure raises, but what was written before it remains.
  if (internal::RunAndWait({"xdg-mime", "default", id, mime}) != 0) CannotWrite("the default of " + mime);

  // Our own windows hear of the change as the system's windows would.
  static const char kMetrics[] = "WindowMetrics";
  EnumWindows(
      [](HWND w, LPARAM) -> BOOL {
        SendMessage(w, WM_WININICHANGE, 42, reinterpret_cast<LPARAM>(kMetrics));
        // TRUE carries the enumeration on to the next window.
        return TRUE;
      },
      0);
}

// --- recently used files -------------------------------------------------------------------------

namespace {
std::string RecentFile() { return internal::DataHome() + "/recently-used.xbel"; }

struct TBookmarks {
  // Owned by the struct, whose destructor frees it; a copy of the struct would free it a second
  // time.
  GBookmarkFile* File = g_bookmark_file_new();
  ~TBookmarks() { g_bookmark_file_free(File); }
  // False with the reason when the file exists and cannot be read as bookmarks.
  bool Load(std::string& Error) {
    GError* error = nullptr;
    if (g_bookmark_file_load_from_file(File, RecentFile().c_str(), &error)) return true;
    // A missing file counts as loaded and leaves the list empty. Error is filled in that case too,
    // so callers must go by the result, not by the text. The test has to come before g_error_free.
    const bool missing = g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT);
    Error = error->message;
    g_error_free(error);
    return missing;
  }
};
}  // namespace

// The caller owns the list returned. Until release() the unique_ptr holds it, so an error on the
// way frees it.
TStrings* GetRecentDocs() {
  std::unique_ptr<TStringList> list(new TStringList);
  TBookmarks marks;
  std::string error;
  if (!marks.Load(error))
    throw EOleSysError("The recent documents cannot be read: " + error, static_cast<int32_t>(0x8000FFFFu));
  gsize count = 0;
  gchar** uris = g_bookmark_file_get_uris(marks.File, &count);
  for (gsize i = 0; i < count; ++i) {
    gchar* path = g_filename_from_uri(uris[i], nullptr, nullptr);
    // A URI that is no local file has no path, and is listed as the URI itself.
    list->Add(path ? path : uris[i]);
    g_free(path);
  }
  g_strfreev(uris);
  return list.release();
}

void AddToRecentDocs(const std::string& FileName) {
  if (FileName.empty()) return;
  std::string path = FileName;
  // Backslashes become slashes before the test for an absolute path. With /work as the current
  // directory, "out\a.lbl" becomes "/work/out/a.lbl".
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path[0] != '/') {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return;
    // g_filename_to_uri accepts absolute paths only.
    path = std::string(cwd) + "/" + path;
  }
  TBookmarks marks;
  std::string error;
  // A damaged file of the desktop's is left as it is rather than overwritten.
  if (!marks.Load(error)) return;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!uri) return;
  // No file contents are passed, so the type is guessed from the name alone and the file need not
  // exist.
  gchar* type = g_content_type_guess(path.c_str(), nullptr, 0, nullptr);
  gchar* mime = type ? g_content_type_get_mime_type(type) : nullptr;
  // Creates the bookmark when the URI has none yet.
  g_bookmark_file_set_mime_type(marks.File, uri, mime ? mime : "application/octet-stream");
  char exe[PATH_MAX] = {};
  // readlink adds no terminator, so the length it returns delimits the path. When it fails, the
  // fixed name "lorm" is used.
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  const std::string program = n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : std::string("lorm");
  // Without a slash rfind gives npos, and npos + 1 is 0, so the whole string is the name.
  const std::string name = program.substr(program.rfind('/') + 1);
  g_bookmark_file_add_application(marks.File, uri, name.c_str(), (internal::DesktopExecArg(program) + " %u").c_str());
  // The folder may not exist yet on a fresh account, and the write needs it. Recording is best
  // effort: neither result is reported.
  internal::MakeFolders(internal::DataHome());
  g_bookmark_file_to_file(marks.File, RecentFile().c_str(), nullptr);
  g_free(mime);
  g_free(type);
  g_free(uri);
}

// --- the folder chooser ----------------------------------------------------------------------

bool BrowseForFolderNative(HWND Handle, const std::string& Title, std::string& Folder) {
  TBackend& backend = CurrentBackend();
  // False covers a desktop without a chooser, a cancelled dialog and an empty answer alike. Folder
  // changes only when the result is true.
  if (!backend.OffersDesktopFileChooser()) return false;
  TFileDialogRequest request;
  request.Title = Title;
  request.Folder = true;
  TFileDialogAnswer answer;
  const TPortalOutcome outcome =
      AskPortalFileChooser(request, Handle ? backend.DesktopWindowId(Handle) : std::string(), answer);
  if (outcome != TPortalOutcome::Chosen || answer.Files.empty() || answer.Files[0].empty()) return false;
  Folder = answer.Files[0];
  return true;
}

}  // namespace VxCoreUtils
