// Drops from other programs handed to our drop targets: the types another program offers
// become clipboard formats of a data object (text/plain;charset=utf-8 and UTF8_STRING as
// CF_UNICODETEXT and CF_TEXT, text/rtf as "Rich Text Format", text/uri-list as CF_HDROP,
// text/x-moz-url and _NETSCAPE_URL as "UniformResourceLocator" with the link as text too),
// read from the other program only when the drop happens. Malformed or too large data is
// refused (the format is not given), so the drop does nothing with it.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/win/Backend.h"
#include "platform/win/OleDragDrop.h"

namespace {

constexpr size_t kMaxNames = 10000;

const char* const kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

unsigned SdlXdndSourceTrack(int x, int y, const std::vector<std::pair<std::string, std::string>>& offers,
                            unsigned ok, bool copy);
void SdlXdndSourceLeave();
unsigned SdlXdndSourceDrop(unsigned ok);
bool SdlXdndPointerButtons(int* x, int* y, unsigned* mask);

namespace xdndbridge {

// The local file names of a uri-list; false when it is malformed (a bad escape, a file: URI
// of another host, a zero byte) or holds more than kMaxNames names.
bool ParseUriList(const std::string& list, std::vector<std::string>& names) {
  names.clear();
  size_t pos = 0;
  while (pos < list.size()) {
    size_t end = list.find('\n', pos);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.compare(0, 7, "file://") != 0) continue;  // not a local file
    std::string rest = line.substr(7);
    if (rest.compare(0, 9, "localhost") == 0) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return false;
    std::string name;
    for (size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] != '%') {
        name += rest[i];
        continue;
      }
      const int h = i + 1 < rest.size() ? HexDigit(rest[i + 1]) : -1;
      const int l = i + 2 < rest.size() ? HexDigit(rest[i + 2]) : -1;
      if (h < 0 || l < 0 || (h == 0 && l == 0)) return false;
      name += char(h * 16 + l);
      i += 2;
    }
    if (names.size() >= kMaxNames) return false;
    names.push_back(name);
  }
  return true;
}

// The file-drop block of the names (UTF-16).
std::string FileDropBlock(const std::vector<std::string>& names) {
  DROPFILES head;
  head.fWide = 1;
  std::string b(reinterpret_cast<const char*>(&head), sizeof head);
  for (const std::string& n : names) {
    const std::u16string w = Utf8ToUtf16(n);
    b.append(reinterpret_cast<const char*>(w.data()), w.size() * 2);
    b.append(2, '\0');
  }
  b.append(2, '\0');
  return b;
}

class TXdndData : public IDataObject {
public:
  explicit TXdndData(std::vector<std::string> Types) : FTypes(std::move(Types)) {
    FRtf = RegisterClipboardFormat("Rich Text Format");
    FUrl = RegisterClipboardFormat("UniformResourceLocator");
  }
  std::function<bool(const std::string&, std::string&)> Fetch;
  int Delivered = 0;  // blocks given during the drop: none means the drop took nothing

  HRESULT QueryInterface(REFIID riid, void** o) override {
    if (!o) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDataObject) {
      *o = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *o = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++FRef; }
  ULONG Release() override {
    const ULONG n = --FRef;
    if (!n) delete this;
    return n;
  }

  bool Has(const char* t) const {
    for (const auto& x : FTypes)
      if (x == t) return true;
    return false;
  }
  std::string TextType() const {
    for (const char* t : kTextTypes)
      if (Has(t)) return t;
    return std::string();
  }
  std::string UrlType() const {
    if (Has("text/x-moz-url")) return "text/x-moz-url";
    if (Has("_NETSCAPE_URL")) return "_NETSCAPE_URL";
    return std::string();
  }
  std::vector<UINT> Formats() const {
    std::vector<UINT> f;
    if (!TextType().empty() || !UrlType().empty()) f.insert(f.end(), {UINT(CF_TEXT), UINT(CF_UNICODETEXT)});
    if (Has("text/rtf")) f.push_back(FRtf);
    if (Has("text/uri-list")) f.push_back(CF_HDROP);
    if (!UrlType().empty()) f.push_back(FUrl);
    return f;
  }

  // The text of the drop: the text type, else the link's first line.
  bool Text(std::string& out) {
    if (!Fetch) return false;
    const std::string t = TextType();
    if (!t.empty()) return Fetch(t, out);
    return Link(out);
  }
  bool Link(std::string& out) {
    const std::string t = UrlType();
    if (t.empty() || !Fetch || !Fetch(t, out)) return false;
    if (t == "text/x-moz-url") {  // UTF-16: the link, a line break, the title
      std::u16string w(out.size() / 2, u'\0');
      std::memcpy(w.data(), out.data(), w.size() * 2);
      out = Utf16ToUtf8(w);
    }
    const size_t nl = out.find_first_of("\r\n");
    if (nl != std::string::npos) out.resize(nl);
    return true;
  }

  HRESULT GetData(FORMATETC* f, STGMEDIUM* m) override {
    if (!f || !m) return E_POINTER;
    *m = STGMEDIUM{};
    if (!(f->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    std::string bytes;
    bool ok = false;
    if (f->cfFormat == CF_TEXT || f->cfFormat == CF_UNICODETEXT) {
      ok = Text(bytes);
      const size_t z = bytes.find('\0');
      if (z != std::string::npos) bytes.resize(z);
      if (ok && f->cfFormat == CF_UNICODETEXT) {
        const std::u16string w = Utf8ToUtf16(bytes);
        bytes.assign(reinterpret_cast<const char*>(w.data()), w.size() * 2);
        bytes.append(1, '\0');
      }
      bytes.append(1, '\0');
    } else if (f->cfFormat == FRtf && Has("text/rtf") && Fetch) {
      ok = Fetch("text/rtf", bytes);
      bytes.append(1, '\0');
    } else if (f->cfFormat == CF_HDROP && Has("text/uri-list") && Fetch) {
      std::vector<std::string> names;
      ok = Fetch("text/uri-list", bytes) && ParseUriList(bytes, names) && !names.empty();
      if (ok) bytes = FileDropBlock(names);
    } else if (f->cfFormat == FUrl) {
      ok = Link(bytes);
      bytes.append(1, '\0');
    }
    if (!ok) return DV_E_FORMATETC;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!h) return E_OUTOFMEMORY;
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = h;
    ++Delivered;
    return S_OK;
  }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(FORMATETC* f) override {
    if (!f) return E_POINTER;
    for (UINT x : Formats())
      if (x == f->cfFormat) return S_OK;
    return DV_E_FORMATETC;
  }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD dir, IEnumFORMATETC** e) override;
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA** e) override {
    if (e) *e = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
  }

private:
  ~TXdndData() = default;
  std::vector<std::string> FTypes;
  UINT FRtf = 0, FUrl = 0;
  std::atomic<ULONG> FRef{1};
};

class TXdndEnum : public IEnumFORMATETC {
public:
  explicit TXdndEnum(std::vector<UINT> F, size_t Pos = 0) : FFormats(std::move(F)), FPos(Pos) {}
  HRESULT QueryInterface(REFIID riid, void** o) override {
    if (!o) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IEnumFORMATETC) {
      *o = static_cast<IEnumFORMATETC*>(this);
      AddRef();
      return S_OK;
    }
    *o = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++FRef; }
  ULONG Release() override {
    const ULONG n = --FRef;
    if (!n) delete this;
    return n;
  }
  HRESULT Next(ULONG n, FORMATETC* out, ULONG* got) override {
    ULONG k = 0;
    while (k < n && out && FPos < FFormats.size()) {
      out[k] = FORMATETC{};
      out[k].cfFormat = CLIPFORMAT(FFormats[FPos++]);
      out[k++].tymed = TYMED_HGLOBAL;
    }
    if (got) *got = k;
    return k == n ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG n) override {
    FPos = std::min(FFormats.size(), FPos + n);
    return FPos < FFormats.size() ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    FPos = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumFORMATETC** e) override {
    if (!e) return E_POINTER;
    *e = new TXdndEnum(FFormats, FPos);
    return S_OK;
  }

private:
  ~TXdndEnum() = default;
  std::vector<UINT> FFormats;
  size_t FPos;
  std::atomic<ULONG> FRef{1};
};

HRESULT TXdndData::EnumFormatEtc(DWORD dir, IEnumFORMATETC** e) {
  if (!e) return E_POINTER;
  *e = nullptr;
  if (dir != DATADIR_GET) return E_NOTIMPL;
  *e = new TXdndEnum(Formats());
  return S_OK;
}

void Leave();

namespace {
TXdndData* GData = nullptr;
IDropTarget* GTarget = nullptr;

void LeaveTarget() {
  if (!GTarget) return;
  IDropTarget* t = GTarget;
  GTarget = nullptr;
  try {
    t->DragLeave();
  } catch (...) {
  }
  t->Release();
}
}  // namespace

void Enter(const std::vector<std::string>& types) {
  Leave();
  GData = new TXdndData(types);
}

unsigned Over(int x, int y, unsigned okEffects) {
  if (!GData) return 0;
  const POINT pt{x, y};
  IDropTarget* t = DropTargetOfWindow(WindowFromPoint(pt));
  DWORD e = okEffects;
  try {
    if (t != GTarget) {
      LeaveTarget();
      if (!t) return 0;
      GTarget = t;
      t->AddRef();
      if (t->DragEnter(GData, MK_LBUTTON, pt, &e) != S_OK) e = 0;
    } else if (t) {
      if (t->DragOver(MK_LBUTTON, pt, &e) != S_OK) e = 0;
    } else {
      return 0;
    }
  } catch (...) {
    return 0;
  }
  return e & okEffects;
}

void Leave() {
  LeaveTarget();
  if (GData) GData->Release();
  GData = nullptr;
}

unsigned Drop(int x, int y, unsigned okEffects,
              const std::function<bool(const std::string& type, std::string& bytes)>& fetch) {
  if (!GData || !GTarget) {
    Leave();
    return 0;
  }
  IDropTarget* t = GTarget;
  GTarget = nullptr;
  TXdndData* d = GData;
  GData = nullptr;
  d->Fetch = fetch;
  DWORD e = okEffects;
  try {
    if (t->Drop(d, 0, POINT{x, y}, &e) != S_OK) e = 0;
  } catch (...) {
    // The target could not take what came (an unreadable file, say): the other program
    // hears that nothing was dropped, and the target's error is raised again from the
    // message loop once the exchange is over, so the application reports it.
    e = 0;
    PostDropError(std::current_exception());
  }
  d->Fetch = nullptr;
  if (!d->Delivered) e = 0;  // malformed, too big or refused: nothing was dropped
  t->Release();
  d->Release();
  return e & okEffects;
}


// Our drag leaving our windows: the text as text/plain;charset=utf-8 and UTF8_STRING,
// rich text (when the object gives it) as text/rtf. A grid column stays between our windows.
class TXdndSource : public IDragDropBridge {
public:
  DWORD Track(IDataObject* data, POINT pt, DWORD keys, DWORD ok) override {
    if (data != FData) {
      FData = data;
      FOffers.clear();
      std::string text;
      if (Block(data, CF_TEXT, text)) {
        FOffers.emplace_back("text/plain;charset=utf-8", text);
        FOffers.emplace_back("UTF8_STRING", text);
      }
      std::string rtf;
      if (Block(data, RegisterClipboardFormat("Rich Text Format"), rtf)) FOffers.emplace_back("text/rtf", rtf);
    }
    if (FOffers.empty()) return DROPEFFECT_NONE;
    return SdlXdndSourceTrack(pt.x, pt.y, FOffers, ok, (keys & MK_CONTROL) != 0);
  }
  void Leave() override {
    SdlXdndSourceLeave();
    FData = nullptr;
  }
  bool Pointer(POINT* pt, DWORD* buttons) override {
    int x = 0, y = 0;
    unsigned mask = 0;
    if (!SdlXdndPointerButtons(&x, &y, &mask)) return false;
    *pt = POINT{x, y};
    *buttons = (mask & 0x100) ? DWORD(MK_LBUTTON) : DWORD(0);  // Button1Mask
    return true;
  }
  DWORD Drop(IDataObject*, POINT, DWORD, DWORD ok) override {
    const DWORD e = SdlXdndSourceDrop(ok);
    FData = nullptr;
    return e;
  }

private:
  // A block up to its zero byte; false when the object does not give it.
  static bool Block(IDataObject* d, UINT format, std::string& out) {
    FORMATETC f{};
    f.cfFormat = CLIPFORMAT(format);
    f.tymed = TYMED_HGLOBAL;
    if (d->QueryGetData(&f) != S_OK) return false;
    STGMEDIUM m;
    if (d->GetData(&f, &m) != S_OK) return false;
    const char* p = static_cast<const char*>(GlobalLock(m.hGlobal));
    const size_t n = GlobalSize(m.hGlobal);
    out = p ? std::string(p, strnlen(p, n)) : std::string();
    if (p) GlobalUnlock(m.hGlobal);
    ReleaseStgMedium(&m);
    return !out.empty();
  }
  IDataObject* FData = nullptr;  // compared only, never used after the drag
  std::vector<std::pair<std::string, std::string>> FOffers;
};

// Escape while the keyboard is grabbed for our drag: the drag loop sees it as a key.
void EscapePressed() {
  InputKey(VK_ESCAPE, true);
  InputKey(VK_ESCAPE, false);
}

void InstallSource(bool on) {
  static TXdndSource source;
  SetDragDropBridge(on ? &source : nullptr);
}

}  // namespace xdndbridge
