// Drag and drop for the grid: data object, format enumerator, drop source, drop target,
// the format reader and the functions that run a drag. The grid's own source and target,
// built on these, are in VezIdidDragDrop.cpp.
#include "grid/Deadd.h"

#include <cstring>

#include "platform/rtl/CodePage.h"
#include "platform/win/GlobalMemory.h"

// These ids are shared by source and target. Zero means not registered yet, which is why the tests
// below check an id before comparing it with a requested format.
UINT CF_RTF_FORMAT = 0;
UINT CF_GRIDCOL = 0;
UINT CF_URL_FORMAT = 0;

namespace {

// One switch for both sides: source objects hand out rich text, and targets count or take it, only
// while this is true.
bool GRTFAware = false;

// Describes a whole-content global memory block for any device, the one kind of request
// QueryGetData accepts.
FORMATETC Entry(UINT Format) {
  FORMATETC f;
  f.cfFormat = CLIPFORMAT(Format);
  f.ptd = nullptr;
  f.dwAspect = DVASPECT_CONTENT;
  f.lindex = -1;
  f.tymed = TYMED_HGLOBAL;
  return f;
}

// A zero-initialised block with the bytes; null when it cannot be had.
HGLOBAL BlockOf(const void* Bytes, size_t Size, size_t BlockSize) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, BlockSize);
  if (!h) return nullptr;
  if (Size) {
    void* p = GlobalLock(h);
    if (!p) {
      // Until the block is returned nobody else knows of it, so it has to be freed here.
      GlobalFree(h);
      return nullptr;
    }
    std::memcpy(p, Bytes, Size);
    GlobalUnlock(h);
  }
  return h;
}

}  // namespace

void RegisterDropFormats() {
  // When the clipboard cannot be opened the ids keep their former values, and a later call tries
  // again. Repeating a registration is harmless, because Windows returns the same id for the same
  // name.
  if (!OpenClipboard(nullptr)) return;
  CF_RTF_FORMAT = RegisterClipboardFormat("Rich Text Format");
  CF_GRIDCOL = RegisterClipboardFormat("Grid Column");
  CF_URL_FORMAT = RegisterClipboardFormat("UniformResourceLocator");
  CloseClipboard();
}

void SetRTFAware(bool Value) { GRTFAware = Value; }
bool RTFAware() { return GRTFAware; }

DWORD StandardEffect(TShiftState Shift, DWORD Allowed) {
  if (Shift.Contains(ssCtrl)) return DROPEFFECT_COPY;
  return (Allowed & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

// --- data object -----------------------------------------------------------------------------

TSourceDataObject::TSourceDataObject(const std::string& Text, const std::string& RTF, int Col)
    : FText(Text), FRTF(RTF), FCol(Col) {
  // Registration has to precede enumeration, otherwise the enumerator would list the named formats
  // as 0.
  if (!CF_GRIDCOL) RegisterDropFormats();
}

// Decides what GetData will render. The medium must be exactly TYMED_HGLOBAL, so a request that
// combines several media is refused. Text formats need a non-empty FText, and the column needs an
// FCol other than -1.
HRESULT TSourceDataObject::QueryGetData(FORMATETC* format) {
  if (!format || format->dwAspect != DVASPECT_CONTENT || format->tymed != TYMED_HGLOBAL) return DV_E_FORMATETC;
  const UINT f = format->cfFormat;
  if (!FText.empty()) {
    if (f == CF_TEXT || f == CF_UNICODETEXT) return S_OK;
    if (GRTFAware && CF_RTF_FORMAT && f == CF_RTF_FORMAT) return S_OK;
  }
  if (FCol != -1 && CF_GRIDCOL && f == CF_GRIDCOL) return S_OK;
  return DV_E_FORMATETC;
}

// Renders a new block for each request, so the receiver owns what it gets and this object keeps
// only its strings and column index.
HRESULT TSourceDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (!medium) return E_POINTER;
  *medium = STGMEDIUM{};
  // The medium is already cleared at this point, so a refused request leaves no stale handle in
  // it.
  if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
  const UINT f = format->cfFormat;
  HGLOBAL h = nullptr;
  if (f == CF_TEXT) {
    h = BlockOf(FText.data(), FText.size(), FText.size() + 1);
  } else if (f == CF_UNICODETEXT) {
    const std::u16string w = Utf8ToUtf16(FText);
    // Sizes are in bytes: "ab" takes 4 bytes of text and 2 of terminator, 6 in all.
    h = BlockOf(w.data(), w.size() * 2, w.size() * 2 + 2);
  } else if (f == CF_RTF_FORMAT) {
    h = BlockOf(FRTF.data(), FRTF.size(), FRTF.size() + 1);
  } else if (f == CF_GRIDCOL) {
    // The index travels as four bytes, lowest first, and SomeInt reassembles it in that order.
    // Column 258 becomes 2, 1, 0, 0 and reads back as 2 + 1 * 256.
    const std::uint32_t v = std::uint32_t(FCol);
    const unsigned char le[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                 static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    h = BlockOf(le, 4, 4);
  }
  if (!h) return DV_E_FORMATETC;
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = h;
  // A null pUnkForRelease passes ownership of the block to the receiver; Handle relies on the same
  // rule when it reads.
  medium->pUnkForRelease = nullptr;
  return S_OK;
}

HRESULT TSourceDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return DV_E_FORMATETC; }
HRESULT TSourceDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return DV_E_FORMATETC; }

HRESULT TSourceDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
  if (out) out->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT TSourceDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) {
  if (!enumerator) return E_POINTER;
  *enumerator = nullptr;
  // Only formats that can be fetched are listed, since SetData accepts none.
  if (direction != DATADIR_GET) return E_NOTIMPL;
  *enumerator = new TSourceEnumFormatEtc(FCol != -1);
  return S_OK;
}

HRESULT TSourceDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT TSourceDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT TSourceDataObject::EnumDAdvise(IEnumSTATDATA** enumAdvise) {
  if (enumAdvise) *enumAdvise = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

// --- format enumerator -----------------------------------------------------------------------

HRESULT TSourceEnumFormatEtc::Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) {
  // The column format stays last so that a Count() of 3 hides it. The text formats are listed even
  // for a column drag, where QueryGetData then refuses them.
  const UINT formats[4] = {CF_TEXT, CF_UNICODETEXT, CF_RTF_FORMAT, CF_GRIDCOL};
  ULONG n = 0;
  while (n < celt && rgelt && FPos < Count()) rgelt[n++] = Entry(formats[FPos++]);
  if (pceltFetched) *pceltFetched = n;
  // S_FALSE reports a short read: asking for 5 from the start of a 4-entry list yields 4 entries
  // and S_FALSE.
  return n == celt ? S_OK : S_FALSE;
}

HRESULT TSourceEnumFormatEtc::Skip(ULONG celt) {
  // Comparing with the remainder avoids overflow in FPos + celt. FPos never exceeds Count(), so
  // the subtraction cannot wrap.
  if (celt > Count() - FPos) {
    FPos = Count();
    return S_FALSE;
  }
  FPos += celt;
  return S_OK;
}

HRESULT TSourceEnumFormatEtc::Reset() {
  FPos = 0;
  return S_OK;
}

// The clone starts at the current position and then advances independently; the caller owns its
// first reference.
HRESULT TSourceEnumFormatEtc::Clone(IEnumFORMATETC** ppenum) {
  if (!ppenum) return E_POINTER;
  *ppenum = new TSourceEnumFormatEtc(FHasCol, FPos);
  return S_OK;
}

// --- drop source -----------------------------------------------------------------------------

HRESULT TDEADropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
  QueryDrag();
  if (escapePressed) return DRAGDROP_S_CANCEL;
  if (!(keyState & MK_LBUTTON)) {
    DragDropStop();
    return DRAGDROP_S_DROP;
  }
  return S_OK;
}

HRESULT TDEADropSource::GiveFeedback(DWORD effect) {
  // Each call overwrites the flag, so after the drag it tells whether the last feedback was a
  // refusal. RunDrag reads it then.
  FNotAccepted = effect == DROPEFFECT_NONE;
  CurrentEffect(effect);
  return DRAGDROP_S_USEDEFAULTCURSORS;
}

// --- drop target -----------------------------------------------------------------------------

HRESULT TDEADropTarget::DragEnter(IDataObject* data, DWORD keyState, POINT pt, DWORD* effect) {
  TEnumFormats f(data);
  const bool text = f.HasText(), files = f.HasFile(), rtf = f.HasRTF(), col = f.HasCol(), url = f.HasURL();
  FAcceptable = (text && TextAccepted) || (files && FilesAccepted) || (rtf && GRTFAware && TextAccepted) ||
                (col && ColumnsAccepted) || (url && UrlsAccepted);
  FDropFormats = TDropFormats();
  if (text) FDropFormats.Include(dfText);
  if (files) FDropFormats.Include(dfFile);
  if (rtf) FDropFormats.Include(dfRTF);
  if (col) FDropFormats.Include(dfCol);
  if (url) FDropFormats.Include(dfURL);
  // On entry *effect holds the effects the source allows, on return the chosen one. With copy and
  // move allowed and no Ctrl, the result is move.
  if (effect)
    *effect = FAcceptable ? StandardEffect(KeysToShiftState(WORD(keyState)), *effect) : DROPEFFECT_NONE;
  DragMouseEnter();
  return S_OK;
}

HRESULT TDEADropTarget::DragOver(DWORD keyState, POINT pt, DWORD* effect) {
  DWORD e = effect ? *effect : DROPEFFECT_NONE;
  e = FAcceptable ? StandardEffect(KeysToShiftState(WORD(keyState)), e) : DROPEFFECT_NONE;
  // DragMouseMove may veto the position by clearing allow. It cannot force acceptance, because e
  // is already DROPEFFECT_NONE when the data is unacceptable.
  bool allow = e != DROPEFFECT_NONE;
  DragMouseMove(TPoint{pt.x, pt.y}, allow, FDropFormats);
  if (!allow) e = DROPEFFECT_NONE;
  if (effect) *effect = e;
  return S_OK;
}

HRESULT TDEADropTarget::DragLeave() {
  DragMouseLeave();
  return S_OK;
}

HRESULT TDEADropTarget::Drop(IDataObject* data, DWORD keyState, POINT pt, DWORD* effect) {
  if (!FAcceptable) {
    if (effect) *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  const TPoint p{pt.x, pt.y};
  TEnumFormats f(data);
  // The column is tested first because this program's own column drags also list text formats, and
  // those would otherwise be taken for a text drop.
  if (f.HasCol()) {
    DropCol(p, f.Col());
  } else {
    // Rich text replaces plain text when both are offered. Files and links are tested separately,
    // so one drop can call several handlers.
    if (GRTFAware && f.HasRTF())
      DropRTF(p, f.RTF());
    else if (f.HasText())
      DropText(p, f.Text());
    if (f.HasFile()) {
      TStringList files;
      // SomeFiles reads the current entry, so it must directly follow the HasFile that positioned
      // the reader on the file list.
      if (f.SomeFiles(&files)) DropFiles(p, &files);
    }
    if (f.HasURL()) DropURL(p, f.Text());
  }
  if (effect) *effect = StandardEffect(KeysToShiftState(WORD(keyState)), *effect);
  return S_OK;
}

// --- format reader ---------------------------------------------------------------------------

TEnumFormats::TEnumFormats(IDataObject* DataObject) : FFiles(new TStringList) {
  // The ids must exist before any HasRTF, HasCol or HasURL call, as each of them answers false for
  // a zero id.
  RegisterDropFormats();
  SetDataObject(DataObject);
}

TEnumFormats::~TEnumFormats() {
  // Gives back the references to the enumerator and the data object.
  SetDataObject(nullptr);
  delete FFiles;
}

// Holds one reference to the object and one to its enumerator, releasing the previous pair first.
// Null just empties the reader.
void TEnumFormats::SetDataObject(IDataObject* Value) {
  if (FEnumerator) FEnumerator->Release();
  FEnumerator = nullptr;
  if (FDataObject) FDataObject->Release();
  FDataObject = Value;
  if (!FDataObject) return;
  FDataObject->AddRef();
  IEnumFORMATETC* e = nullptr;
  // An object without a format enumerator offers nothing (every test reads false).
  if (FDataObject->EnumFormatEtc(DATADIR_GET, &e) == S_OK && e) FEnumerator = e;
  Reset();
}

void TEnumFormats::Reset() {
  FValid = false;
  FCount = 0;
  if (FEnumerator) FEnumerator->Reset();
}

bool TEnumFormats::Next() {
  ++FCount;
  FValid = false;
  if (!FEnumerator) return false;
  ULONG fetched = 0;
  FORMATETC f{};
  if (FEnumerator->Next(1, &f, &fetched) == S_OK && fetched == 1) {
    FFormatEtc = f;
    FValid = true;
  }
  return FValid;
}

// Rewinds and scans from the start. On a match it stops there, leaving that entry current and
// valid for Handle, ReadBlock and SomeFiles.
bool TEnumFormats::HasFormat(CLIPFORMAT Format) {
  Reset();
  // A broken enumerator that never ends is cut off.
  for (int i = 0; i < 4096 && Next(); ++i)
    if (FFormatEtc.cfFormat == Format) return true;
  FValid = false;
  return false;
}

HGLOBAL TEnumFormats::Handle(DWORD Tymed) {
  if (!FValid || !FDataObject || (FFormatEtc.tymed & Tymed) != Tymed) return nullptr;
  FORMATETC f = FFormatEtc;
  // The request is narrowed to the wanted medium, since an entry may offer several at once.
  f.tymed = Tymed;
  STGMEDIUM m;
  if (FDataObject->GetData(&f, &m) != S_OK) return nullptr;
  if (m.tymed != TYMED_HGLOBAL || !m.hGlobal) {
    ReleaseStgMedium(&m);
    return nullptr;
  }
  // Without a release object the block belongs to the receiver and can be passed on as it is.
  if (!m.pUnkForRelease) return m.hGlobal;
  // The block stays its owner's: the caller gets a copy of its own.
  HGLOBAL copy = nullptr;
  const size_t n = GlobalSize(m.hGlobal);
  if (const void* p = GlobalLock(m.hGlobal)) {
    copy = BlockOf(p, n, n);
    GlobalUnlock(m.hGlobal);
  }
  ReleaseStgMedium(&m);
  return copy;
}

bool TEnumFormats::ReadBlock(size_t Limit, std::string& Bytes) {
  Bytes.clear();
  HGLOBAL h = GlobalHandle();
  if (!h) return false;
  // GlobalSize may exceed the size originally requested, so Bytes can carry trailing filler;
  // SomeText cuts at the first zero.
  const size_t n = GlobalSize(h);
  bool ok = n <= Limit;
  if (ok) {
    const void* p = GlobalLock(h);
    ok = p != nullptr || n == 0;
    if (p) {
      Bytes.assign(static_cast<const char*>(p), n);
      GlobalUnlock(h);
    }
  }
  // The block is freed on every path from here, including when it is too large or cannot be
  // locked.
  GlobalFree(h);
  return ok;
}

int TEnumFormats::SomeInt(CLIPFORMAT Format) {
  std::string b;
  if (!HasFormat(Format) || !ReadBlock(MaxDropTextBytes, b) || b.size() < 4) return -1;
  const auto* u = reinterpret_cast<const unsigned char*>(b.data());
  return int(std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[3]) << 24);
}

std::string TEnumFormats::SomeText(CLIPFORMAT Format) {
  std::string b;
  if (!HasFormat(Format) || !ReadBlock(MaxDropTextBytes, b)) return std::string();
  const size_t z = b.find('\0');
  if (z != std::string::npos) b.resize(z);
  return b;
}

bool TEnumFormats::SomeFiles(TStrings* List) {
  FFiles->Clear();
  if (List) List->Clear();
  std::string b;
  if (!List || !ReadBlock(MaxDropTextBytes, b) || b.size() < sizeof(DROPFILES)) return false;
  DWORD offset = 0, wide = 0;
  // The DROPFILES header is 20 bytes: the offset of the names is at byte 0 and the wide flag at
  // byte 16. Copying the fields avoids any alignment demand on the buffer.
  std::memcpy(&offset, b.data(), 4);
  std::memcpy(&wide, b.data() + 16, 4);
  if (offset < sizeof(DROPFILES) || offset > b.size()) return false;
  std::vector<std::string> names;
  size_t pos = offset;
  // Names follow one another, each ended by a zero, and an empty name ends the list. In a wide
  // block with offset 20, the name "a" occupies bytes 20 to 23 and the empty name bytes 24 and 25.
  for (;;) {
    if (pos >= b.size()) break;  // the list ends with the block
    std::string name;
    if (wide) {
      std::u16string w;
      for (;;) {
        if (pos + 2 > b.size()) return false;  // a name runs past the block
        const char16_t c = char16_t(static_cast<unsigned char>(b[pos]) | static_cast<unsigned char>(b[pos + 1]) << 8);
        pos += 2;
        if (c == 0) break;
        w.push_back(c);
      }
      name = Utf16ToUtf8(w);
    } else {
      const size_t z = b.find('\0', pos);
      if (z == std::string::npos) return false;
      name = b.substr(pos, z - pos);
      pos = z + 1;
    }
    if (name.empty()) break;
    if (int(names.size()) >= MaxDropFiles) return false;
    names.push_back(std::move(name));
  }
  // The caller's list is filled only after the whole block has parsed, so a malformed tail leaves
  // it empty.
  for (const std::string& n : names) List->Add(n);
  return List->Count() > 0;
}

// --- drags -----------------------------------------------------------------------------------

namespace {

HRESULT RunDrag(TDEADropSource* Source, const std::string& Text, const std::string& RTF, int Col,
                DWORD Allowed, DWORD& Effect) {
  if (!Source) return E_INVALIDARG;
  auto* data = new TSourceDataObject(Text, RTF, Col);
  // Drops the creator's reference on return; a target that took its own reference keeps the object
  // alive.
  struct Holder {
    IDataObject* D;
    ~Holder() { D->Release(); }
  } hold{data};
  DWORD e = Effect;
  HRESULT hr = DoDragDrop(data, Source, Allowed, &e);
  Effect = e;
  // A refusal in the last feedback is reported as a cancel, whatever DoDragDrop returned.
  if (Source->NotAccepted()) hr = DRAGDROP_S_CANCEL;
  return hr;
}

}  // namespace

HRESULT StartTextDoDragDrop(TDEADropSource* DropSource, const std::string& Text, const std::string& RTF,
                            DWORD AllowedEffects, DWORD& Effect) {
  // Column -1 keeps the grid column out of the enumeration and makes QueryGetData refuse it.
  return RunDrag(DropSource, Text, RTF, -1, AllowedEffects, Effect);
}

HRESULT StartColDoDragDrop(TDEADropSource* DropSource, int Col, DWORD AllowedEffects, DWORD& Effect) {
  // The empty text makes QueryGetData refuse the text formats, so only the column can be fetched.
  return RunDrag(DropSource, std::string(), std::string(), Col, AllowedEffects, Effect);
}
