#pragma once
// Drag and drop for the grid: a data object carrying dragged cell text, rich text or a
// column index; its format enumerator; a drop source; a drop target that reads what is
// dropped (text, rich text, a grid column, files, a web link) and hands it to overridable
// operations; a reader of the formats a foreign data object offers; and the two functions
// that run a whole drag.
//
// This is the data side of the grid's drag and drop and knows nothing of the grid;
// VezIdidDragDrop holds the grid's side (TGridDropSource, TGridDropTarget, derived from
// the source and target here: the move button, the drop marker, scrolling near the edges
// and the grid changes a drop makes).
//
// Text is UTF-8 (the process code page), so CF_TEXT carries UTF-8. Every block read from
// a foreign object is bounded: a block larger than the limits below, or a file list whose
// fields point outside its block, reads as nothing.
#include <atomic>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Controls.h"
#include "platform/win/OleDragDrop.h"

enum TDropFormat { dfText, dfFile, dfCol, dfRTF, dfURL };
using TDropFormats = TSet<TDropFormat>;

// The formats registered by name: 0 until the first format reader registers them.
extern UINT CF_RTF_FORMAT;   // "Rich Text Format"
extern UINT CF_GRIDCOL;      // "Grid Column"
extern UINT CF_URL_FORMAT;   // "UniformResourceLocator"

// Bounds of what is read from a foreign data object.
inline constexpr size_t MaxDropTextBytes = 64u << 20;  // 64 MiB of text
inline constexpr int MaxDropFiles = 10000;

// A plain reference-counted base: the object deletes itself with its last reference.
template <class I>
class TDeaUnknown : public I {
public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == InterfaceId()) {
      *object = static_cast<I*>(this);
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++FRefCount; }
  ULONG Release() override {
    const ULONG n = --FRefCount;
    if (n == 0) delete this;
    return n;
  }

protected:
  virtual const IID& InterfaceId() const = 0;
  std::atomic<ULONG> FRefCount{1};
};

class TSourceDataObject : public TDeaUnknown<IDataObject> {
public:
  TSourceDataObject(const std::string& Text, const std::string& RTF, int Col);
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT QueryGetData(FORMATETC* format) override;
  HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override;
  HRESULT DAdvise(FORMATETC* format, DWORD advf, IAdviseSink* sink, DWORD* connection) override;
  HRESULT DUnadvise(DWORD connection) override;
  HRESULT EnumDAdvise(IEnumSTATDATA** enumAdvise) override;

protected:
  const IID& InterfaceId() const override { return IID_IDataObject; }

private:
  std::string FText, FRTF;
  int FCol;
};

class TSourceEnumFormatEtc : public TDeaUnknown<IEnumFORMATETC> {
public:
  explicit TSourceEnumFormatEtc(bool HasCol, ULONG Pos = 0) : FPos(Pos), FHasCol(HasCol) {}
  HRESULT Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) override;
  HRESULT Skip(ULONG celt) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumFORMATETC** ppenum) override;

protected:
  const IID& InterfaceId() const override { return IID_IEnumFORMATETC; }

private:
  ULONG Count() const { return FHasCol ? 4 : 3; }
  ULONG FPos;
  bool FHasCol;
};

class TDEADropSource : public TDeaUnknown<IDropSource> {
public:
  TDEADropSource() = default;
  HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
  HRESULT GiveFeedback(DWORD effect) override;
  bool NotAccepted() const { return FNotAccepted; }

  virtual void DragDropStop() {}
  virtual void CurrentEffect(DWORD Effect) {}
  virtual void QueryDrag() {}

protected:
  const IID& InterfaceId() const override { return IID_IDropSource; }
  bool FNotAccepted = false;
};

class TDEADropTarget : public TDeaUnknown<IDropTarget> {
public:
  TDEADropTarget() = default;
  HRESULT DragEnter(IDataObject* data, DWORD keyState, POINT pt, DWORD* effect) override;
  HRESULT DragOver(DWORD keyState, POINT pt, DWORD* effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject* data, DWORD keyState, POINT pt, DWORD* effect) override;

  virtual void DropText(TPoint pt, const std::string& s) {}
  virtual void DropCol(TPoint pt, int Col) {}
  virtual void DropRTF(TPoint pt, const std::string& s) {}
  virtual void DropFiles(TPoint pt, TStrings* Files) {}
  virtual void DropURL(TPoint pt, const std::string& s) {}
  virtual void DragMouseMove(TPoint pt, bool& Allow, TDropFormats DropFormats) {}
  virtual void DragMouseEnter() {}
  virtual void DragMouseLeave() {}

  bool TextAccepted = true, FilesAccepted = true, ColumnsAccepted = false, UrlsAccepted = true;
  bool DataAcceptable() const { return FAcceptable; }
  TDropFormats DropFormats() const { return FDropFormats; }

protected:
  const IID& InterfaceId() const override { return IID_IDropTarget; }

private:
  bool FAcceptable = false;
  TDropFormats FDropFormats;
};

// The formats of a foreign data object, read one by one.
class TEnumFormats {
public:
  explicit TEnumFormats(IDataObject* DataObject);
  ~TEnumFormats();
  TEnumFormats(const TEnumFormats&) = delete;
  TEnumFormats& operator=(const TEnumFormats&) = delete;

  // An object that cannot list its formats offers nothing.
  void SetDataObject(IDataObject* Value);
  IDataObject* DataObject() const { return FDataObject; }
  void Reset();
  bool Next();
  bool HasFormat(CLIPFORMAT Format);
  // The current entry's block when it is valid and its media include all bits of Tymed
  // (the caller frees it); 0 otherwise.
  HGLOBAL Handle(DWORD Tymed);
  HGLOBAL GlobalHandle() { return Handle(TYMED_HGLOBAL); }
  // The first 32 bits of the block; -1 for no block or one shorter than 4 bytes.
  int SomeInt(CLIPFORMAT Format);
  // The block up to its first zero byte (or its end), at most MaxDropTextBytes; empty otherwise.
  std::string SomeText(CLIPFORMAT Format);
  // The names of the current entry's file-drop block; false (and an empty list) for a
  // malformed block or more than MaxDropFiles names.
  bool SomeFiles(TStrings* List);

  bool HasText() { return HasFormat(CF_TEXT); }
  bool HasRTF() { return CF_RTF_FORMAT && HasFormat(CLIPFORMAT(CF_RTF_FORMAT)); }
  bool HasCol() { return CF_GRIDCOL && HasFormat(CLIPFORMAT(CF_GRIDCOL)); }
  bool HasFile() { return HasFormat(CF_HDROP); }
  bool HasURL() { return CF_URL_FORMAT && HasFormat(CLIPFORMAT(CF_URL_FORMAT)); }
  std::string Text() { return SomeText(CF_TEXT); }
  std::string RTF() { return CF_RTF_FORMAT ? SomeText(CLIPFORMAT(CF_RTF_FORMAT)) : std::string(); }
  int Col() { return CF_GRIDCOL ? SomeInt(CLIPFORMAT(CF_GRIDCOL)) : -1; }

  DWORD GetAspect() const { return FFormatEtc.dwAspect; }
  void SetAspect(DWORD Value) { FFormatEtc.dwAspect = Value; }
  CLIPFORMAT GetcfFormat() const { return FFormatEtc.cfFormat; }
  void SetcfFormat(CLIPFORMAT Value) { FFormatEtc.cfFormat = Value; }
  LONG GetlIndex() const { return FFormatEtc.lindex; }
  void SetlIndex(LONG Value) { FFormatEtc.lindex = Value; }
  DWORD GetTymed() const { return FFormatEtc.tymed; }
  void SetTymed(DWORD Value) { FFormatEtc.tymed = Value; }
  bool Valid() const { return FValid; }
  int Count() const { return FCount; }

private:
  // The current entry's bytes, bounded by Limit; false when there is no block or it is larger.
  bool ReadBlock(size_t Limit, std::string& Bytes);
  IDataObject* FDataObject = nullptr;
  IEnumFORMATETC* FEnumerator = nullptr;
  FORMATETC FFormatEtc{};
  bool FValid = false;
  int FCount = 0;
  TStringList* FFiles;
};

// Copy with Ctrl; else move when allowed, else copy.
DWORD StandardEffect(TShiftState Shift, DWORD Allowed);
HRESULT StartTextDoDragDrop(TDEADropSource* DropSource, const std::string& Text, const std::string& RTF,
                            DWORD AllowedEffects, DWORD& Effect);
HRESULT StartColDoDragDrop(TDEADropSource* DropSource, int Col, DWORD AllowedEffects, DWORD& Effect);
void SetRTFAware(bool Value);
bool RTFAware();
// Registers the three named formats (between opening and closing the clipboard).
void RegisterDropFormats();
