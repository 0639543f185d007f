/*
 * Draws and stores pictures on top of GDI: colours, fonts, pens and brushes, the canvas that
 * selects them into a device context, bitmaps, icons, encoded images, the picture that holds one
 * of them, and image lists. Setters only drop cached handles and validity flags; GetHandle and
 * TCanvas::RequiredState make or select what is missing at the next use. Fonts, pens and brushes
 * with equal settings share one counted GDI object. TRawImage, 32-bit pixels with the top row
 * first, is the form in which pictures pass between kinds. Changes travel outwards through Changed
 * and OnChange, from canvas to bitmap to picture.
 */
#include "platform/vcl/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unordered_map>
#include <utility>

#include "platform/gdi/Blit.h"
#include "platform/gdi/Coordinates.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/SysColors.h"
#include "platform/gdi/Text.h"
#include "platform/image/BmpCodec.h"
#include "platform/image/GifCodec.h"
#include "platform/image/ImageCodecs.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"
#include "platform/image/ResourceStream.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/win/WinIcon.h"
#include "platform/rtl/FileWrite.h"

namespace {

// GDI's RECT and POINT from the framework's TRect and TPoint, whichever field names the
// GDI header gives them (templates so only the matching branch is compiled).
template <class R>
R ToRectT(const TRect& r) {
  R out{};
  // The test depends on the template parameter, so the branch for the other spelling is discarded
  // and its missing fields never reach the compiler.
  if constexpr (requires { out.left; }) {
    out.left = r.Left; out.top = r.Top; out.right = r.Right; out.bottom = r.Bottom;
  } else {
    out.Left = r.Left; out.Top = r.Top; out.Right = r.Right; out.Bottom = r.Bottom;
  }
  return out;
}
template <class R>
TRect FromRectT(const R& r) {
  if constexpr (requires { r.left; }) return TRect{r.left, r.top, r.right, r.bottom};
  else return TRect{r.Left, r.Top, r.Right, r.Bottom};
}
template <class P>
P ToPointT(const TPoint& p) {
  P out{};
  if constexpr (requires { out.x; }) { out.x = p.X; out.y = p.Y; }
  else { out.X = p.X; out.Y = p.Y; }
  return out;
}
template <class P>
TPoint FromPointT(const P& p) {
  if constexpr (requires { p.x; }) return TPoint{p.x, p.y};
  else return TPoint{p.X, p.Y};
}
RECT ToRECT(const TRect& r) { return ToRectT<RECT>(r); }
TRect FromRECT(const RECT& r) { return FromRectT(r); }
POINT ToPOINT(const TPoint& p) { return ToPointT<POINT>(p); }
TPoint FromPOINT(const POINT& p) { return FromPointT(p); }
std::vector<POINT> ToPOINTs(const std::vector<TPoint>& pts) {
  std::vector<POINT> out;
  out.reserve(pts.size());
  for (const TPoint& p : pts) out.push_back(ToPOINT(p));
  return out;
}

// Changes the bytes A to Z and nothing else, so the result does not depend on the locale and the
// bytes of UTF-8 sequences stay as they are.
std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

struct TColorName { TColor Value; const char* Name; };
// Searched from the top in both directions. ColorToIdent returns the first entry with a value, so
// if two names ever share a value the earlier one is the name that gets written.
const TColorName ColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
    {clMedGray, "clMedGray"}, {clActiveBorder, "clActiveBorder"}, {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clBackground, "clBackground"}, {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"}, {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"}, {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"}, {clInfoText, "clInfoText"},
    {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"}, {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"}, {clNone, "clNone"}, {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clWindowText, "clWindowText"},
};

// Resolves system colours first, then reorders the channels: a COLORREF has red in its lowest
// byte, the raw pixels have blue there. clRed, 0x0000FF, becomes 0xFFFF0000 with the default
// alpha.
std::uint32_t ArgbFromColor(TColor c, std::uint8_t alpha = 255) {
  COLORREF rgb = ColorToRGB(c);
  return MakeArgb(alpha, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TByteBuffer ReadAll(TStream& Stream) {
  // Reads from the current position, not from the start. A position past the end would give a
  // negative count, which the conversion to size_t would turn into a huge one, hence the clamp to
  // zero below.
  int64_t remaining = Stream.Size() - Stream.Position();
  TByteBuffer bytes(std::size_t(std::max<int64_t>(0, remaining)));
  if (!bytes.empty()) Stream.ReadBuffer(bytes.data(), int64_t(bytes.size()));
  return bytes;
}

void WriteAll(TStream& Stream, const TByteBuffer& bytes) {
  if (!bytes.empty()) Stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

// Works in double, so the product cannot overflow an int, and rounds halves away from zero. 8 * 96
// / 72 is 10.67 and gives 11.
int MulDivRound(int a, int b, int c) {
  return int(std::lround(double(a) * b / c));
}

// A 32-bit top-down BITMAPINFO for a picture of the given size.
BITMAPINFO Info32(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = width;
  // A negative height asks GDI for rows from the top down, the order of TRawImage's pixels. With a
  // positive one every picture passed through here would be upside down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

// ---- colours ------------------------------------------------------------------------------
COLORREF ColorToRGB(TColor Color) {
  // A set top bit makes the value negative and marks a system colour whose index is in the low
  // byte: 0x80000005 asks for GetSysColor(5). It is looked up on each call, so a change of the
  // system colours shows.
  if (Color < 0) return GetSysColor(Color & 0xFF);
  return COLORREF(Color);
}

// Ident is written only when a name is found; on false it keeps what it held.
bool ColorToIdent(TColor Color, std::string& Ident) {
  for (const TColorName& n : ColorNames)
    if (n.Value == Color) {
      Ident = n.Name;
      return true;
    }
  return false;
}

bool IdentToColor(const std::string& Ident, TColor& Color) {
  // Names compare without regard to case. Color is left alone when the result is false, so a
  // caller must check the result before using it.
  const std::string wanted = LowerAscii(Ident);
  for (const TColorName& n : ColorNames)
    if (LowerAscii(n.Name) == wanted) {
      Color = n.Value;
      return true;
    }
  // The aliases that have no name of their own when written.
  if (wanted == "clltgray") { Color = clLtGray; return true; }
  if (wanted == "cldkgray") { Color = clDkGray; return true; }
  return false;
}

std::string ColorToString(TColor Color) {
  std::string name;
  if (ColorToIdent(Color, name)) return name;
  char buffer[16];
  // Eight digits with a leading $, the form that StringToColor reads back: 0x12AB34 becomes
  // "$0012AB34". That is ten bytes with the terminator, within the buffer.
  std::snprintf(buffer, sizeof buffer, "$%.8X", static_cast<unsigned>(Color));
  return buffer;
}

// Tries the colour names first, with the text exactly as given, and then a number with optional
// spaces, sign and a $ or 0x prefix. "$FF" gives 255, which is clRed; an empty text or a stray
// character raises EConvertError.
TColor StringToColor(const std::string& S) {
  TColor color;
  if (IdentToColor(S, color)) return color;
  std::string t = S;
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  bool negative = false;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  int base = 10;
  if (i < t.size() && t[i] == '$') { base = 16; ++i; }
  else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) { base = 16; i += 2; }
  if (i >= t.size()) throw EConvertError("'" + S + "' is not a valid integer value");
  std::uint64_t value = 0;
  for (; i < t.size(); ++i) {
    int d;
    char c = t[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else throw EConvertError("'" + S + "' is not a valid integer value");
    value = value * std::uint64_t(base) + std::uint64_t(d);
    // Checked after each digit, so value is below 2^32 before every multiplication and the 64-bit
    // sum cannot overflow, however long the text is.
    if (value > 0xFFFFFFFFull) throw EConvertError("'" + S + "' is not a valid integer value");
  }
  // Decimal numbers must fit a signed 32-bit integer. Hexadecimal ones may use all 32 bits,
  // because system colours are written with the top bit set, as in $80000005.
  if (base == 10 && value > (negative ? 0x80000000ull : 0x7FFFFFFFull))
    throw EConvertError("'" + S + "' is not a valid integer value");
  std::uint32_t bits = std::uint32_t(value);
  // A hexadecimal value with the top bit set turns negative here, which is what ColorToRGB
  // recognises as a system colour.
  return negative ? TColor(-std::int64_t(value)) : TColor(bits);
}

// ---- graphics objects -------------------------------------------------------------------
void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

// ---- shared GDI objects -----------------------------------------------------------------
// A form of many controls draws with a few fonts, pens and brushes: each its own GDI object
// made a few hundred bytes a control that every paint and every freeing walks. Equal
// settings share one object instead; GDI fonts, pens and brushes never change once made, so
// sharing shows in nothing but the handle. The key holds everything the object is made of.
struct TSharedGdiObject {
  HGDIOBJ Handle = nullptr;
  // The number of graphics objects whose FShared points at this entry. The GDI object is deleted
  // when it falls to zero.
  int Users = 0;
  // FShared leads to the entry's value, not to its place in the table. With the key at hand
  // ReleaseHandle can find and erase the entry.
  const std::string* Key = nullptr;  // the entry's key in the table
};

namespace {
std::unordered_map<std::string, TSharedGdiObject>& SharedGdiObjects() {
  // Never destroyed: objects of static lifetime may let go of theirs after it would be.
  static auto* table = new std::unordered_map<std::string, TSharedGdiObject>();
  return *table;
}

// Appends the bytes of each value to Key.
template <class... T>
std::string SharedKey(char Kind, const T&... Values) {
  // The kind letter comes first, so a pen and a brush whose settings have the same bytes still get
  // different keys. Each value adds a fixed number of bytes, so text of varying length must be
  // appended last.
  std::string key(1, Kind);
  (key.append(reinterpret_cast<const char*>(&Values), sizeof(Values)), ...);
  return key;
}
}  // namespace

// Finds the entry for Key or makes its object with Make, then counts this object as a user.
// Callers come here only while they hold no handle; a second call without ReleaseHandle would
// overwrite FShared and leave the first entry's count too high.
HGDIOBJ TGraphicsObject::AcquireShared(std::string Key, HGDIOBJ (*Make)(const TGraphicsObject&)) {
  auto& table = SharedGdiObjects();
  auto [it, added] = table.try_emplace(std::move(Key));
  TSharedGdiObject& shared = it->second;
  if (added) {
    // The entry is in the table before its object exists. When Make raises or returns null the
    // entry is taken out again, otherwise the next request with this key would find it and receive
    // a null handle.
    try {
      shared.Handle = Make(*this);
    } catch (...) {
      table.erase(it);
      throw;
    }
    if (!shared.Handle) {
      table.erase(it);
      return nullptr;
    }
    shared.Key = &it->first;
  }
  ++shared.Users;
  // Elements of an unordered_map keep their addresses when the table grows, so this pointer and
  // the key pointer hold until the entry is erased.
  FShared = &shared;
  return shared.Handle;
}

void TGraphicsObject::ReleaseHandle(HGDIOBJ Handle) {
  // FShared is cleared first, so this object gives up its share once. With two fonts on one entry
  // the first release takes Users from 2 to 1 and returns; the second reaches 0 and deletes the
  // object.
  if (TSharedGdiObject* shared = std::exchange(FShared, nullptr)) {
    if (--shared->Users) return;
    HGDIOBJ gone = shared->Handle;
    // A copy, because the original key lives inside the entry that the erase destroys. The handle
    // is taken out beforehand for the same reason.
    const std::string key = *shared->Key;
    SharedGdiObjects().erase(key);
    DeleteObject(gone);
  } else if (Handle) {
    // An object made outside the table, such as a pattern brush, belongs to this graphics object
    // alone and is deleted directly.
    DeleteObject(Handle);
  }
}

static const TEnumInfo* FontStyleNames = RegisterEnum("TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
static const TEnumInfo* FontPitchNames = RegisterEnum("TFontPitch", {"fpDefault", "fpVariable", "fpFixed"});
static const TEnumInfo* PenStyleNames = RegisterEnum(
    "TPenStyle", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame",
                  "psUserStyle", "psAlternate"});
static const TEnumInfo* PenModeNames = RegisterEnum(
    "TPenMode", {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
                 "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask",
                 "pmNotMask", "pmXor", "pmNotXor"});
static const TEnumInfo* BrushStyleNames = RegisterEnum(
    "TBrushStyle", {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
                    "bsCross", "bsDiagCross"});

TFont::TFont() = default;
TFont::~TFont() { FreeHandle(); }

const TIntConsts* ColorConsts() {
  // Built on the first call and kept for the life of the program, so the pointer returned stays
  // good for the properties that hold it.
  static const TIntConsts consts = [] {
    TIntConsts c;
    c.TypeName = "TColor";
    std::vector<TColor> values = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
                                  clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite,
                                  clNone, clDefault};
    // Adds the system colours by index, in the encoding that ColorToRGB decodes. An index without
    // a name in ColorNames drops out in the loop below.
    for (int i = 0; i <= COLOR_ENDCOLORS; ++i) values.push_back(TColor(0x80000000u | unsigned(i)));
    for (TColor v : values) {
      std::string name;
      if (ColorToIdent(v, name)) c.Map.emplace_back(name, v);
    }
    return c;
  }();
  return &consts;
}

void TFont::Publish(TClassBuilder<TFont>& P) {
  P.Int("Charset", &TFont::GetCharset, &TFont::SetCharset)
      .Int("Color", &TFont::GetColor, &TFont::SetColor)
      .Consts(ColorConsts())
      .Int("Height", &TFont::GetHeight, &TFont::SetHeight)
      .Str("Name", &TFont::GetName, &TFont::SetName)
      .Int("Orientation", &TFont::GetOrientation, &TFont::SetOrientation, 0)
      .Enum("Pitch", FontPitchNames, &TFont::GetPitch, &TFont::SetPitch, fpDefault)
      .Set("Style", FontStyleNames, &TFont::GetStyle, &TFont::SetStyle);  // always stored
}

void TFont::FreeHandle() {
  // ReleaseHandle decides between giving up a share and deleting the object. Clearing FHandle
  // afterwards makes GetHandle build a new font from the current settings.
  ReleaseHandle(FHandle);
  FHandle = nullptr;
}

// The old handle goes before the listeners are told, so one that asks for the handle inside
// OnChange gets a font with the new settings.
void TFont::Changed() {
  FreeHandle();
  TGraphicsObject::Changed();
}

// The height is converted between the two resolutions, so the font keeps its point size: -11 at 96
// pixels per inch becomes -22 at 192. The comparison uses the converted height. PixelsPerInch
// itself is not copied.
void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    if (f == this) return;
    // Like the framework's shared font resources, assigning an equal font changes nothing
    // and tells no one (a control taking its parent's equal font keeps its size).
    const int height = MulDivRound(f->FHeight, PixelsPerInch, f->PixelsPerInch);
    const bool sameFace = FName == f->FName && FHeight == height && FStyle == f->FStyle && FCharset == f->FCharset &&
                          FPitch == f->FPitch && FOrientation == f->FOrientation;
    if (sameFace && FColor == f->FColor) return;
    FName = f->FName;
    FHeight = height;
    FStyle = f->FStyle;
    FColor = f->FColor;
    FCharset = f->FCharset;
    FPitch = f->FPitch;
    FOrientation = f->FOrientation;
    if (sameFace) TGraphicsObject::Changed();  // only the colour: the handle stays
    else Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TFont::SetName(const std::string& Value) {
  // An empty name is ignored and the current face stays.
  if (Value.empty() || Value == FName) return;
  FName = Value;
  Changed();
}
void TFont::SetHeight(int Value) {
  Value = ClampCoordinate(Value);  // a height is a size like any other
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}
// Sizes are points, heights are pixels with the opposite sign: negative heights measure the
// characters without their internal leading. Size 8 at 96 pixels per inch is stored as -11, and
// -11 * 72 / 96 = -8.25 reads back as 8.
int TFont::GetSize() const { return -MulDivRound(FHeight, 72, PixelsPerInch); }
void TFont::SetSize(int Value) { SetHeight(-MulDivRound(Value, PixelsPerInch, 72)); }
void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}
void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  // The colour is a DC attribute, not part of the GDI font: keep the handle.
  TGraphicsObject::Changed();
}
void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Changed();
}
void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  Changed();
}
void TFont::SetOrientation(int Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  Changed();
}

HFONT TFont::GetHandle() {
  if (!FHandle) {
    const bool bold = FStyle.Contains(fsBold), italic = FStyle.Contains(fsItalic),
               underline = FStyle.Contains(fsUnderline), strikeOut = FStyle.Contains(fsStrikeOut);
    // The key must contain each setting that the function below puts into the LOGFONT; one left
    // out would let fonts that differ in it share a handle. The face name is of varying length and
    // so comes last. The colour is absent because the canvas sets it on the DC.
    FHandle = static_cast<HFONT>(AcquireShared(
        SharedKey('F', FHeight, FOrientation, bold, italic, underline, strikeOut, FCharset, FPitch) + FName,
        [](const TGraphicsObject& Object) -> HGDIOBJ {
          const auto& f = static_cast<const TFont&>(Object);
          LOGFONT lf;
          lf.lfHeight = f.FHeight;
          lf.lfEscapement = f.FOrientation;
          lf.lfOrientation = f.FOrientation;
          lf.lfWeight = f.FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
          lf.lfItalic = f.FStyle.Contains(fsItalic);
          lf.lfUnderline = f.FStyle.Contains(fsUnderline);
          lf.lfStrikeOut = f.FStyle.Contains(fsStrikeOut);
          lf.lfCharSet = f.FCharset;
          lf.lfPitchAndFamily =
              f.FPitch == fpFixed ? FIXED_PITCH : f.FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
          lf.lfFaceName = f.FName;
          return CreateFontIndirect(&lf);
        }));
  }
  return FHandle;
}

// Copies the settings out of Value and does not keep the handle: GetHandle later makes the font's
// own, and Value remains the caller's. Null, or a handle that GetObject cannot describe, changes
// nothing.
void TFont::SetHandle(HFONT Value) {
  LOGFONT lf;
  if (!Value || !GetObject(Value, sizeof(LOGFONT), &lf)) return;
  FName = lf.lfFaceName.empty() ? FName : lf.lfFaceName;
  FHeight = lf.lfHeight;
  FStyle = {};
  // A TFont knows only bold or not bold. Weights from 700 up count as bold, and a lighter one such
  // as 600 becomes normal.
  if (lf.lfWeight >= FW_BOLD) FStyle += fsBold;
  if (lf.lfItalic) FStyle += fsItalic;
  if (lf.lfUnderline) FStyle += fsUnderline;
  if (lf.lfStrikeOut) FStyle += fsStrikeOut;
  FCharset = lf.lfCharSet;
  // The low two bits hold the pitch; the bits above them hold the font family, which TFont does
  // not keep.
  int pitch = lf.lfPitchAndFamily & 3;
  FPitch = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
  FOrientation = lf.lfEscapement;
  Changed();
}

// Pens
TPen::~TPen() { FreeHandle(); }

void TPen::Publish(TClassBuilder<TPen>& P) {
  P.Int("Color", &TPen::GetColor, &TPen::SetColor, clBlack).Consts(ColorConsts())
      .Enum("Mode", PenModeNames, &TPen::GetMode, &TPen::SetMode, pmCopy)
      .Enum("Style", PenStyleNames, &TPen::GetStyle, &TPen::SetStyle, psSolid)
      .Int("Width", &TPen::GetWidth, &TPen::SetWidth, 1);
}

void TPen::FreeHandle() {
  ReleaseHandle(FHandle);
  FHandle = nullptr;
}
void TPen::Changed() {
  FreeHandle();
  TGraphicsObject::Changed();
}
// Unlike TFont::Assign, this drops the handle and notifies even when the settings are equal.
void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    if (p == this) return;
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FMode = p->FMode;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}
void TPen::SetColor(TColor Value) { if (Value != FColor) { FColor = Value; Changed(); } }
void TPen::SetWidth(int Value) {
  // Negative widths become 0, which GDI draws as a line one pixel wide.
  Value = std::clamp(Value, 0, kMaxCoordinate);
  if (Value != FWidth) { FWidth = Value; Changed(); }
}
void TPen::SetStyle(TPenStyle Value) { if (Value != FStyle) { FStyle = Value; Changed(); } }
void TPen::SetMode(TPenMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  TGraphicsObject::Changed();  // the mode is a DC attribute
}

HPEN TPen::GetHandle() {
  if (!FHandle) {
    // Indexed by the ordinal of TPenStyle, so the order must follow that enumeration. psUserStyle
    // has no plain GDI counterpart and is drawn solid.
    static const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL,
                                 PS_INSIDEFRAME, PS_SOLID, PS_ALTERNATE};
    const int style = styles[FStyle];
    const COLORREF color = ColorToRGB(FColor);
    // The key holds the GDI style and the resolved colour, so psSolid and psUserStyle pens of
    // equal width and colour share one object. The mode is not part of it because it belongs to
    // the DC.
    FHandle = static_cast<HPEN>(AcquireShared(SharedKey('P', style, FWidth, color), [](const TGraphicsObject& Object) -> HGDIOBJ {
      const auto& p = static_cast<const TPen&>(Object);
      return CreatePen(styles[p.FStyle], p.FWidth, ColorToRGB(p.FColor));
    }));
  }
  return FHandle;
}

// Brushes
TBrush::~TBrush() { FreeHandle(); }

void TBrush::Publish(TClassBuilder<TBrush>& P) {
  P.Int("Color", &TBrush::GetColor, &TBrush::SetColor, clWhite).Consts(ColorConsts())
      .Enum("Style", BrushStyleNames, &TBrush::GetStyle, &TBrush::SetStyle, bsSolid);
}

void TBrush::FreeHandle() {
  ReleaseHandle(FHandle);
  FHandle = nullptr;
}
void TBrush::Changed() {
  FreeHandle();
  TGraphicsObject::Changed();
}
// Copies the pointer to the pattern bitmap, not the bitmap. Both brushes then refer to the same
// one, which neither owns, so it must outlive its use by either.
void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    if (b == this) return;
    FColor = b->FColor;
    FStyle = b->FStyle;
    FBitmap = b->FBitmap;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}
void TBrush::SetColor(TColor Value) {
  // A clear brush goes on even when the colour is the same, because setting a colour also makes it
  // solid.
  if (Value == FColor && FStyle != bsClear) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}
void TBrush::SetStyle(TBrushStyle Value) {
  // Setting a style removes the pattern bitmap, so the call has work to do with an unchanged style
  // as long as a bitmap is set.
  if (Value == FStyle && !FBitmap) return;
  FStyle = Value;
  FBitmap = nullptr;
  Changed();
}
void TBrush::SetBitmap(TBitmap* Value) {
  // The same bitmap may be set again after its pixels changed: Changed drops the old pattern
  // brush, and the next GetHandle makes one from the new pixels.
  FBitmap = Value;
  Changed();
}

HBRUSH TBrush::GetHandle() {
  if (!FHandle) {
    // A bitmap with content takes precedence over style and colour. The stock brush of the clear
    // style is returned without being stored in FHandle, so FreeHandle never gets to delete an
    // object that belongs to the system.
    if (FBitmap && !FBitmap->GetEmpty())
      FHandle = CreatePatternBrush(FBitmap->GetHandle());
    else if (FStyle == bsClear)
      return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    else  // solid and hatched brushes are shared; a pattern's bitmap may change, so it is not
      FHandle = static_cast<HBRUSH>(
          AcquireShared(SharedKey('B', FStyle, ColorToRGB(FColor)), [](const TGraphicsObject& Object) -> HGDIOBJ {
            const auto& b = static_cast<const TBrush&>(Object);
            // The hatch constants run from 0 in the same order as the styles from bsHorizontal on,
            // so subtracting it gives the GDI value: bsVertical becomes 1, HS_VERTICAL.
            const COLORREF color = ColorToRGB(b.FColor);
            return b.FStyle == bsSolid ? CreateSolidBrush(color)
                                       : CreateHatchBrush(int(b.FStyle) - int(bsHorizontal), color);
          }));
  }
  return FHandle;
}

// ---- canvas ---------------------------------------------------------------------------------
TCanvas::TCanvas() {
  // A change only marks the object as not selected. RequiredState selects it again before the next
  // drawing, so several changes in a row cost one selection.
  FFont.OnChange = [this](TObject*) { FState -= csFontValid; };
  FPen.OnChange = [this](TObject*) { FState -= csPenValid; };
  FBrush.OnChange = [this](TObject*) { FState -= csBrushValid; };
}

// Puts the DC's original objects back while the canvas's font, pen and brush still exist; as
// members they are destroyed after this body has run. The DC itself is not deleted here.
TCanvas::~TCanvas() { SetHandle(nullptr); }

// The handle handed out holds the canvas's font, pen and brush, so that code drawing or
// measuring on it directly (DrawText, GetTextMetrics) uses what the canvas shows.
HDC TCanvas::GetHandle() {
  if (!FHandle) CreateHandle();
  // A canvas that cannot make a DC returns null here, while the drawing methods raise through
  // RequiredState.
  if (!FHandle) return nullptr;
  RequiredState({csHandleValid, csFontValid, csPenValid, csBrushValid});
  return FHandle;
}

// Lets go of the old DC in its original state without deleting it; whoever made it remains
// responsible. The new DC starts with font, pen and brush unselected, since DeselectHandles
// cleared their flags.
void TCanvas::SetHandle(HDC Value) {
  if (FHandle == Value) return;
  if (FHandle) {
    DeselectHandles();
    FState -= csHandleValid;
  }
  FHandle = Value;
  if (Value) FState += csHandleValid;
}

void TCanvas::DeselectHandles() {
  if (FHandle) {
    // The FOld members are the objects the DC held before the canvas first selected its own. A
    // null one means that kind was never selected.
    if (FOldPen) SelectObject(FHandle, FOldPen);
    if (FOldBrush) SelectObject(FHandle, FOldBrush);
    if (FOldFont) SelectObject(FHandle, FOldFont);
  }
  FOldPen = FOldBrush = FOldFont = nullptr;
  // Without this the next drawing would take the canvas's objects for selected and draw with the
  // DC's original ones.
  FState -= TCanvasStates{csPenValid, csBrushValid, csFontValid};
}

// Makes the next drawing select font, pen and brush afresh, which is needed after other code has
// selected objects of its own into the DC.
void TCanvas::Refresh() { DeselectHandles(); }

void TCanvas::CreateFont() {
  HGDIOBJ old = SelectObject(FHandle, FFont.GetHandle());
  // Only the first replaced font is the DC's own. Later calls replace one of the canvas's fonts,
  // which must not be remembered as the original.
  if (!FOldFont) FOldFont = old;
  SetTextColor(FHandle, ColorToRGB(FFont.GetColor()));
}

void TCanvas::CreatePen() {
  // Indexed by the ordinal of TPenMode, so the order must follow that enumeration: pmCopy, the
  // fifth, selects R2_COPYPEN.
  static const int rop2[] = {R2_BLACK, R2_WHITE, R2_NOP, R2_NOT, R2_COPYPEN, R2_NOTCOPYPEN,
                             R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,
                             R2_NOTMERGEPEN, R2_MASKPEN, R2_NOTMASKPEN, R2_XORPEN, R2_NOTXORPEN};
  HGDIOBJ old = SelectObject(FHandle, FPen.GetHandle());
  if (!FOldPen) FOldPen = old;
  SetROP2(FHandle, rop2[FPen.GetMode()]);
}

void TCanvas::CreateBrush() {
  HGDIOBJ old = SelectObject(FHandle, FBrush.GetHandle());
  if (!FOldBrush) FOldBrush = old;
  SetBkColor(FHandle, ColorToRGB(FBrush.GetColor()));
  // With a solid brush the background of text, the gaps of dashed pens and the spaces between
  // hatch lines are filled with the brush colour. With other styles what lies beneath shows
  // through.
  SetBkMode(FHandle, FBrush.GetStyle() == bsSolid ? OPAQUE : TRANSPARENT);
}

// Brings the DC up to date with as little work as possible: after a change of pen colour a shape
// needs handle, pen and brush, only the pen is missing, and only CreatePen runs. The handle comes
// first because the other three select into it.
void TCanvas::RequiredState(TCanvasStates State) {
  TCanvasStates needed = State - FState;
  if (needed.Empty()) return;
  if (needed.Contains(csHandleValid) || !FHandle) {
    // Overridden by the concrete canvas, which is expected to set FHandle through SetHandle. A
    // canvas still without one cannot be drawn on, and the caller gets an exception.
    CreateHandle();
    if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
    FState += csHandleValid;
  }
  if (needed.Contains(csFontValid)) CreateFont();
  if (needed.Contains(csPenValid)) CreatePen();
  if (needed.Contains(csBrushValid)) CreateBrush();
  FState += State;
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}
// Runs after each drawing operation. TBitmapCanvas extends it to report the change to its bitmap
// as well.
void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

TRect TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  RECT r{};
  GetClipBox(FHandle, &r);
  return FromRECT(r);
}

TPoint TCanvas::GetPenPos() {
  RequiredState({csHandleValid});
  POINT p{};
  GetCurrentPositionEx(FHandle, &p);
  return FromPOINT(p);
}

void TCanvas::SetPenPos(TPoint Value) { MoveTo(Value.X, Value.Y); }

void TCanvas::MoveTo(int X, int Y) {
  RequiredState({csHandleValid});
  MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y) {
  Changing();
  // The brush is needed for a line too, because its colour and style decide how the gaps of a
  // dashed pen are filled.
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::LineTo(FHandle, X, Y);
  Changed();
}

// The steps around a GDI shape call. Call is expanded after RequiredState, so an FHandle among its
// arguments is read when the DC already exists. It is several statements, so it must stand in
// braces, not as the body of an if without them.
#define LORM_CANVAS_SHAPE(Call)                                   \
  Changing();                                                     \
  RequiredState({csHandleValid, csPenValid, csBrushValid});       \
  Call;                                                           \
  Changed()

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) { LORM_CANVAS_SHAPE(::Rectangle(FHandle, X1, Y1, X2, Y2)); }
void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  LORM_CANVAS_SHAPE(::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3));
}
void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) { LORM_CANVAS_SHAPE(::Ellipse(FHandle, X1, Y1, X2, Y2)); }
void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  LORM_CANVAS_SHAPE(::Arc(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}
void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  LORM_CANVAS_SHAPE(::Pie(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}
void TCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  LORM_CANVAS_SHAPE(::Chord(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}
void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  // No points means no drawing, and so neither OnChanging nor OnChange.
  if (Points.empty()) return;
  std::vector<POINT> pts = ToPOINTs(Points);
  LORM_CANVAS_SHAPE(::Polygon(FHandle, pts.data(), int(pts.size())));
}
void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (Points.empty()) return;
  std::vector<POINT> pts = ToPOINTs(Points);
  LORM_CANVAS_SHAPE(::Polyline(FHandle, pts.data(), int(pts.size())));
}
void TCanvas::PolyBezier(const std::vector<TPoint>& Points) {
  if (Points.empty()) return;
  // GDI expects a start point followed by three points for each curve, so 4, 7, 10 and so on; the
  // points are passed on without a check.
  std::vector<POINT> pts = ToPOINTs(Points);
  LORM_CANVAS_SHAPE(::PolyBezier(FHandle, pts.data(), DWORD(pts.size())));
}

void TCanvas::FillRect(const TRect& R) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  // GDI leaves out the right and bottom edges: a rectangle from 0 to 10 fills the pixels 0 to 9.
  RECT r = ToRECT(R);
  ::FillRect(FHandle, &r, FBrush.GetHandle());
  Changed();
}

void TCanvas::FrameRect(const TRect& R) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  RECT r = ToRECT(R);
  ::FrameRect(FHandle, &r, FBrush.GetHandle());
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& R) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  // GDI draws the focus rectangle by exclusive or, so drawing it a second time at the same place
  // removes it.
  RECT r = ToRECT(R);
  ::DrawFocusRect(FHandle, &r);
  Changed();
}

void TCanvas::FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  // With fsSurface, Color is the colour of the connected area to be filled; otherwise it is the
  // colour of the border at which filling stops.
  ExtFloodFill(FHandle, X, Y, ColorToRGB(Color), FillStyle == fsSurface ? FLOODFILLSURFACE : FLOODFILLBORDER);
  Changed();
}

void TCanvas::TextOut(int X, int Y, const std::string& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  ExtTextOut(FHandle, X, Y, UINT(TextFlags), nullptr, Text.data(), UINT(Text.size()), nullptr);
  // Leaves the pen position at the end of the text, so a following piece can be placed at
  // GetPenPos.
  MoveToEx(FHandle, X + TextWidth(Text), Y, nullptr);
  Changed();
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const std::string& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT options = UINT(TextFlags) | ETO_CLIPPED;
  // Any brush but a clear one fills the whole rectangle behind the text. The text is clipped to
  // the rectangle in either case.
  if (FBrush.GetStyle() != bsClear) options |= ETO_OPAQUE;
  RECT r = ToRECT(R);
  ExtTextOut(FHandle, X, Y, options, &r, Text.data(), UINT(Text.size()), nullptr);
  Changed();
}

void TCanvas::TextRect(TRect& R, std::string& Text, TTextFormat Format) {
  // Indexed by the ordinal of TTextFormats, with tfWordEllipsis last. A new format needs its flag
  // at the same position, and the loop bound must still name the last one.
  static const UINT flags[] = {DT_BOTTOM, DT_CALCRECT, DT_CENTER, DT_EDITCONTROL, DT_END_ELLIPSIS,
                               DT_PATH_ELLIPSIS, DT_EXPANDTABS, DT_EXTERNALLEADING, DT_LEFT,
                               DT_MODIFYSTRING, DT_NOCLIP, DT_NOPREFIX, DT_RIGHT, DT_RTLREADING,
                               DT_SINGLELINE, DT_TOP, DT_VCENTER, DT_WORDBREAK, DT_HIDEPREFIX,
                               DT_NOFULLWIDTHCHARBREAK, DT_PREFIXONLY, DT_TABSTOP, DT_WORD_ELLIPSIS};
  UINT format = 0;
  for (int i = 0; i <= int(tfWordEllipsis); ++i)
    if (Format.Contains(TTextFormats(i))) format |= flags[i];
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  RECT r = ToRECT(R);
  std::string modified;
  DrawTextUtf8(FHandle, Text, &r, format, (format & DT_MODIFYSTRING) ? &modified : nullptr);
  // The caller's rectangle and text are written back only if the format asked for measuring or for
  // the shortened text; otherwise both stay as they were.
  if (format & DT_CALCRECT) R = FromRECT(r);
  if (format & DT_MODIFYSTRING) Text = modified;
  Changed();
}

TSize TCanvas::TextExtent(const std::string& Text) {
  RequiredState({csHandleValid, csFontValid});
  SIZE size{};
  GetTextExtentPoint32(FHandle, Text.data(), int(Text.size()), &size);
  return TSize{size.cx, size.cy};
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->GetEmpty()) return;
  Changing();
  RequiredState({csHandleValid});
  // At its natural size, so nothing is scaled. StretchDraw is the same call with a rectangle of
  // the caller's choice.
  Graphic->Draw(this, TRect{X, Y, X + Graphic->GetWidth(), Y + Graphic->GetHeight()});
  Changed();
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->GetEmpty()) return;
  Changing();
  RequiredState({csHandleValid});
  Graphic->Draw(this, R);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  if (!Canvas) return;
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // The other canvas also needs a DC before its FHandle is read. Its pixels are scaled when the
  // two rectangles differ in size, and combined by this canvas's CopyMode.
  Canvas->RequiredState({csHandleValid, csBrushValid});
  StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->FHandle, Source.Left, Source.Top,
             Source.Width(), Source.Height(), DWORD(CopyMode));
  Changed();
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (!Bitmap || Bitmap->GetEmpty()) return;
  // Replace the colour by the brush in a copy of the source piece, then copy that.
  TRawImage image = Bitmap->ToRawImage();
  const int w = Source.Width(), h = Source.Height();
  if (w <= 0 || h <= 0) return;
  // Starts out filled with the brush colour, and the loop copies over it every pixel that is not
  // the key colour. Key pixels, and places outside the bitmap, therefore keep the brush colour.
  TRawImage piece(w, h, ArgbFromColor(FBrush.GetColor()));
  // The top byte is masked off on both sides, so the match goes by red, green and blue alone.
  const std::uint32_t key = ArgbFromColor(Color) & 0xFFFFFF;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sx = Source.Left + x, sy = Source.Top + y;
      if (sx < 0 || sy < 0 || sx >= image.Width || sy >= image.Height) continue;
      std::uint32_t p = image.At(sx, sy);
      if ((p & 0xFFFFFF) != key) piece.At(x, y) = p | 0xFF000000u;
    }
  DrawRawImage(this, Dest, piece);
}

TColor TCanvas::GetPixel(int X, int Y) {
  RequiredState({csHandleValid});
  COLORREF c = ::GetPixel(FHandle, X, Y);
  // GDI answers CLR_INVALID for a point outside the clipping region, which becomes clNone.
  return c == CLR_INVALID ? clNone : TColor(c);
}

void TCanvas::SetPixel(int X, int Y, TColor Color) {
  Changing();
  RequiredState({csHandleValid, csPenValid});
  ::SetPixel(FHandle, X, Y, ColorToRGB(Color));
  Changed();
}

void TCanvas::Lock() {
  FMutex.lock();
  ++FLockCount;
}
void TCanvas::Unlock() {
  // The count is changed only while the mutex is held, so it goes down before the unlock and up
  // after the lock.
  --FLockCount;
  FMutex.unlock();
}
bool TCanvas::TryLock() {
  if (!FMutex.try_lock()) return false;
  ++FLockCount;
  return true;
}

// Copies the image into a temporary DIB section and lets AlphaBlend scale and blend it into R.
// Empty images and rectangles without area draw nothing.
void DrawRawImage(TCanvas* Canvas, const TRect& R, const TRawImage& Image) {
  if (!Canvas || Image.Empty() || R.Width() <= 0 || R.Height() <= 0) return;
  BITMAPINFO info = Info32(Image.Width, Image.Height);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib || !bits) return;
  // AlphaBlend with AC_SRC_ALPHA expects the colours already multiplied by their alpha: pure red
  // at alpha 128 has to be stored as 128. The constant alpha of 255 below adds no further fading.
  CopyToPremultiplied(Image, static_cast<std::uint8_t*>(bits), Image.Width * 4);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, dib);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(Canvas->GetHandle(), R.Left, R.Top, R.Width(), R.Height(), mem, 0, 0, Image.Width, Image.Height,
             blend);
  // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back first.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(dib);
}

// ---- TGraphic --------------------------------------------------------------------------------
void TGraphic::SetSize(int AWidth, int AHeight) {
  SetWidth(AWidth);
  SetHeight(AHeight);
}

void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

void TGraphic::Changed() {
  // Set before the event, so a handler already sees it. TPicture resets it after loading or
  // copying.
  Modified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::LoadFromBytes(TBytesView Bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
  // Writing left the position at the end, and LoadFromStream reads from the current position, so
  // without this it would find nothing.
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TGraphic::LoadFromFile(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  CheckLoadableSize(stream);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& FileName) {
  // The picture is encoded in memory first. If that raises, as for a changed GIF, the file has not
  // been touched.
  TStringStream stream;
  SaveToStream(stream);
  SaveFileBytes(FileName, stream.DataString());
}

void TGraphic::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // Stored under the name "Data", and only when there is a picture. TBitmap replaces the two
  // methods behind it to put a size in front of the file.
  Filer->DefineBinaryProperty(
      "Data", [this](TStream& Stream) { ReadData(Stream); }, [this](TStream& Stream) { WriteData(Stream); },
      !GetEmpty());
}

void TGraphic::ReadData(TStream& Stream) { LoadFromStream(Stream); }

void TGraphic::WriteData(TStream& Stream) { SaveToStream(Stream); }

namespace {
[[noreturn]] void InvalidStoredGraphic() { throw EReadError("Invalid stream format"); }
}  // namespace

// ---- TBitmap -----------------------------------------------------------------------------------
// The canvas of a bitmap: a memory DC with the bitmap selected, made when first drawn on.
class TBitmapCanvas : public TCanvas {
  LORM_CLASS(TBitmapCanvas, TCanvas)
public:
  // The bitmap owns this canvas and destroys it before its own GDI handle, so the plain pointer
  // back holds for the canvas's whole life.
  explicit TBitmapCanvas(TBitmap* Bitmap) : FBitmap(Bitmap) {}
  ~TBitmapCanvas() override { FreeContext(); }
  void FreeContext() {
    if (!FHandle) return;
    // The order counts: SetHandle(nullptr) puts the original font, pen and brush back and clears
    // FHandle, which is why the DC is kept in a local; then the original bitmap returns, and only
    // then is the DC deleted.
    HDC dc = FHandle;
    SetHandle(nullptr);
    if (FOldBitmap) SelectObject(dc, FOldBitmap);
    FOldBitmap = nullptr;
    DeleteDC(dc);
  }

protected:
  void CreateHandle() override {
    // Drawing on a bitmap that has a size but no pixels yet creates them, in white. With a size of
    // zero there is still no handle, and the DC keeps the bitmap it was created with.
    if (!FBitmap->FHandle) FBitmap->NewImage(std::max(FBitmap->FWidth, 0), std::max(FBitmap->FHeight, 0),
                                             FBitmap->FPixelFormat, true);
    HDC dc = CreateCompatibleDC(nullptr);
    if (FBitmap->FHandle) FOldBitmap = SelectObject(dc, FBitmap->FHandle);
    SetHandle(dc);
  }
  void Changed() override {
    TCanvas::Changed();
    // Drawing counts as a change of the bitmap, so it sets Modified and reaches the bitmap's
    // OnChange, and through that a picture holding it.
    FBitmap->Changed();
  }

private:
  TBitmap* FBitmap;
  HGDIOBJ FOldBitmap = nullptr;
};

TBitmap::TBitmap() = default;
TBitmap::TBitmap(int AWidth, int AHeight) { SetSize(AWidth, AHeight); }

TBitmap::~TBitmap() {
  // The canvas's DC has the bitmap selected, so it must go before the bitmap can be deleted.
  FCanvas.reset();
  if (FHandle) DeleteObject(FHandle);
}

void TBitmap::FreeContext() {
  if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
}

void TBitmap::Changed() { TGraphic::Changed(); }

static int BitsOf(TPixelFormat f) {
  switch (f) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    // 15-bit pixels occupy 16 bits, with one of them unused.
    case pf15bit: case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
  }
}

// Makes a new DIB section of the format (no pixels copied).
void TBitmap::NewImage(int AWidth, int AHeight, TPixelFormat Format, bool FillWhite) {
  // The canvas's DC still has the old bitmap selected, which would keep it from being deleted.
  FreeContext();
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
  FBits = nullptr;
  FWidth = std::max(0, AWidth);
  FHeight = std::max(0, AHeight);
  FPixelFormat = Format;
  // A bitmap without area has no GDI handle but remembers its format, so a later SetSize creates
  // the pixels in that format.
  if (FWidth == 0 || FHeight == 0) return;
  const int bits = BitsOf(Format);
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = FWidth;
  info.bmiHeader.biHeight = FHeight;  // bottom-up, as the framework's bitmaps are
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = WORD(bits);
  info.bmiHeader.biCompression = BI_RGB;
  if (bits <= 8) {
    // Black and white; the 16 classic colours; a 6x6x6 cube plus greys.
    const int n = 1 << bits;
    info.bmiHeader.biClrUsed = DWORD(n);
    // COLORREF values, with red in the lowest byte: the second entry, 0x000080, is dark red.
    static const COLORREF vga[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                     0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                     0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    // In the 8-bit table, red changes fastest: entry 8 gives 8 % 6 = 2 and 8 / 6 = 1, so RGB(102,
    // 51, 0). Entries 216 to 255 are 40 greys from 0 to 255.
    for (int i = 0; i < n; ++i) {
      COLORREF c;
      if (bits == 1) c = i ? 0xFFFFFF : 0;
      else if (bits == 4) c = vga[i];
      else if (i < 216) c = RGB((i % 6) * 51, ((i / 6) % 6) * 51, (i / 36) * 51);
      else c = RGB((i - 216) * 255 / 39, (i - 216) * 255 / 39, (i - 216) * 255 / 39);
      info.bmiColors[i].rgbRed = GetRValue(c);
      info.bmiColors[i].rgbGreen = GetGValue(c);
      info.bmiColors[i].rgbBlue = GetBValue(c);
    }
  }
  FHandle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &FBits, nullptr, 0);
  if (!FHandle) throw EOutOfResources("Out of system resources");
  // Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, rounded up to 4 words
  // or 16 bytes.
  FStride = ((FWidth * bits + 31) / 32) * 4;
  // The memory of a new DIB section is all zeros. Callers that overwrite every pixel straight away
  // pass false and skip this step.
  if (FillWhite) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FHandle);
    PatBlt(dc, 0, 0, FWidth, FHeight, WHITENESS);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
}

void TBitmap::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  // An unchanged size returns early only if the pixels exist or none are needed; otherwise the
  // call goes on to create them.
  if (AWidth == FWidth && AHeight == FHeight && (FHandle || AWidth == 0 || AHeight == 0)) return;
  // Taken before NewImage, which deletes the old bitmap together with its pixels.
  TRawImage old = ToRawImage();
  NewImage(AWidth, AHeight, FPixelFormat, true);
  if (!old.Empty() && FHandle) {
    // The overlapping top left part is kept: going from 10×10 to 6×20 preserves 6×10 pixels, and
    // the new area below stays white.
    TRawImage keep(std::min(old.Width, FWidth), std::min(old.Height, FHeight));
    for (int y = 0; y < keep.Height; ++y) std::copy_n(old.Row(y), keep.Width, keep.Row(y));
    BITMAPINFO info = Info32(keep.Width, keep.Height);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ prev = SelectObject(dc, FHandle);
    SetDIBitsToDevice(dc, 0, 0, DWORD(keep.Width), DWORD(keep.Height), 0, 0, 0, UINT(keep.Height),
                      keep.Pixels.data(), &info, DIB_RGB_COLORS);
    SelectObject(dc, prev);
    DeleteDC(dc);
  }
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat || Value == pfCustom) return;
  // The pixels go through a 32-bit copy, from which LoadFromRawImage converts them to the new
  // format. A bitmap without pixels just records the format.
  TRawImage old = ToRawImage();
  NewImage(FWidth, FHeight, Value, false);
  if (!old.Empty()) LoadFromRawImage(old);
  Changed();
}

void* TBitmap::ScanLine(int Row) {
  if (!FHandle) NewImage(FWidth, FHeight, FPixelFormat, true);
  if (!FBits || Row < 0 || Row >= FHeight)
    throw EInvalidGraphicOperation("Scan line index out of range");
  // GDI may hold drawing calls back in a batch. They have to be carried out before the caller
  // touches the memory directly.
  GdiFlush();
  // Rows are stored from the bottom up, so row 0 is the last in memory: with 10 rows of 16 bytes
  // it starts at byte 144.
  return static_cast<std::uint8_t*>(FBits) + std::size_t(FHeight - 1 - Row) * std::size_t(FStride);
}

TColor TBitmap::GetTransparentColor() {
  // A fixed colour wins. In automatic mode a monochrome bitmap uses white, and any other the pixel
  // in its bottom left corner.
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (GetEmpty()) return clDefault;
  if (GetMonochrome()) return clWhite;
  return Canvas()->GetPixel(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  FTransparentColor = Value;
  // The colour decides the mode as well: clDefault switches to automatic, any other colour to
  // fixed.
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  // Works through SetTransparentColor, which sets the mode. Switching to fixed keeps the colour
  // that automatic mode gives at this moment, so later drawing in the corner no longer alters it.
  if (Value == tmAuto) SetTransparentColor(clDefault);
  else SetTransparentColor(GetTransparentColor());
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(this);
  return FCanvas.get();
}

HBITMAP TBitmap::GetHandle() {
  // Pixels are created on demand, in white. The bitmap goes on owning the handle; ReleaseHandle is
  // the way to take it over.
  if (!FHandle && FWidth > 0 && FHeight > 0) NewImage(FWidth, FHeight, FPixelFormat, true);
  return FHandle;
}

// Takes ownership of Value and deletes the bitmap held before. Size, format and row length are
// then read from the new handle.
void TBitmap::SetHandle(HBITMAP Value) {
  if (Value == FHandle) return;
  FreeContext();
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
  FBits = nullptr;
  FWidth = FHeight = 0;
  if (Value) {
    DIBSECTION ds{};
    int n = GetObject(Value, sizeof(DIBSECTION), &ds);
    BITMAP bm{};
    // For a bitmap that is not a DIB section GetObject fills in less than a DIBSECTION, so the
    // plain BITMAP is asked for instead.
    if (n < int(sizeof(DIBSECTION))) GetObject(Value, sizeof(BITMAP), &bm);
    else bm = ds.dsBm;
    FHandle = Value;
    FWidth = bm.bmWidth;
    FHeight = bm.bmHeight;
    FBits = bm.bmBits;
    FStride = bm.bmWidthBytes;
    switch (bm.bmBitsPixel) {
      case 1: FPixelFormat = pf1bit; break;
      case 4: FPixelFormat = pf4bit; break;
      case 8: FPixelFormat = pf8bit; break;
      case 16: FPixelFormat = pf16bit; break;
      case 24: FPixelFormat = pf24bit; break;
      case 32: FPixelFormat = FBits ? pf32bit : pfDevice; break;
      default: FPixelFormat = pfCustom; break;
    }
    // ScanLine needs bottom-up DIB memory; other bitmaps answer through a copy.
    if (FBits && n >= int(sizeof(DIBSECTION)) && ds.dsBmih.biHeight < 0) {
      TRawImage image = ToRawImage();
      TPixelFormat format = FPixelFormat;
      NewImage(FWidth, FHeight, format, false);
      LoadFromRawImage(image);
      DeleteObject(Value);
    }
  }
  Changed();
}

// Hands the handle to the caller, who must delete it, and leaves this bitmap empty without running
// Changed. Returns null if no pixels were ever created. Freeing the context first means the handle
// is no longer selected into the canvas's DC.
HBITMAP TBitmap::ReleaseHandle() {
  FreeContext();
  HBITMAP h = FHandle;
  FHandle = nullptr;
  FBits = nullptr;
  FWidth = FHeight = 0;
  return h;
}

TRawImage TBitmap::ToRawImage() const {
  if (!FHandle || FWidth <= 0 || FHeight <= 0) return {};
  TRawImage image(FWidth, FHeight);
  BITMAPINFO info = Info32(FWidth, FHeight);
  HDC dc = CreateCompatibleDC(nullptr);
  // GDI converts from whatever format the bitmap has to 32-bit rows from the top down.
  GetDIBits(dc, FHandle, 0, UINT(FHeight), image.Pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (FPixelFormat != pf32bit || AlphaFormat == afIgnored) {
    // For formats without alpha the top byte means nothing and may be 0, which would make the
    // whole image transparent when blended.
    for (std::uint32_t& p : image.Pixels) p |= 0xFF000000u;
  } else if (AlphaFormat == afPremultiplied) {
    UnpremultiplyPixels(image.Pixels.data(), image.Pixels.size());
  }
  return image;
}

void TBitmap::LoadFromRawImage(const TRawImage& Image) {
  TPixelFormat format = FPixelFormat;
  // The image takes on the bitmap's pixel format, not the other way round. When the size already
  // fits, the bitmap is kept along with its colour table, which LoadFromBytes relies on.
  if (!FHandle || FWidth != Image.Width || FHeight != Image.Height)
    NewImage(Image.Width, Image.Height, format, false);
  if (!FHandle) {
    Changed();
    return;
  }
  BITMAPINFO info = Info32(Image.Width, Image.Height);
  HDC dc = CreateCompatibleDC(nullptr);
  SetDIBits(dc, FHandle, 0, UINT(Image.Height), Image.Pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  Changed();
}

namespace {
// Assembles the value byte by byte, so neither alignment nor the processor's byte order matters:
// 28 00 00 00 in hexadecimal gives 40. The casts come before the shifts to keep them unsigned.
std::uint32_t LittleEndian32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
}  // namespace

// An uncompressed 24-bit file, or an indexed one with a full colour table, holds its rows
// exactly as the bitmap's own DIB rows: they are copied straight in. False (nothing
// loaded) for any other file, which then goes through the decoder.
bool TBitmap::LoadRowsFromBmp(TBytesView Bytes) {
  // A 14-byte file header and the smallest accepted info header of 40 bytes, so the fixed offsets
  // read below lie inside the data.
  if (Bytes.size() < 54) return false;
  const std::uint8_t* p = Bytes.data();
  std::uint32_t offset = LittleEndian32(p + 10), headerSize = LittleEndian32(p + 14);
  if (headerSize != 40 && headerSize != 108 && headerSize != 124) return false;
  std::int32_t width = std::int32_t(LittleEndian32(p + 18)), height = std::int32_t(LittleEndian32(p + 22));
  int bits = p[28] | p[29] << 8;
  std::uint32_t compression = LittleEndian32(p + 30), used = LittleEndian32(p + 46);
  if (compression != BmpRgb || (bits != 24 && bits != 8 && bits != 4 && bits != 1)) return false;
  // INT32_MIN has no positive counterpart, so std::abs could not handle it. Other negative heights
  // are allowed and mean rows from the top down.
  if (width <= 0 || height == 0 || height == INT32_MIN) return false;
  int rows = std::abs(height);
  CheckImageSize("Bitmap", width, rows);
  std::size_t stride = ((std::size_t(width) * std::size_t(bits) + 31) / 32) * 4;
  std::size_t colours = bits <= 8 ? std::size_t(1) << bits : 0;
  if (bits <= 8 && used != 0 && used != colours) return false;  // a short table: the decoder's case
  std::size_t table = 14 + std::size_t(headerSize);
  // The colour table must end before the pixels begin, and the pixels must lie inside the data.
  // The offset is compared before it is subtracted, and the division avoids a product of stride
  // and rows that could overflow.
  if (table + colours * 4 > offset || offset > Bytes.size() || (Bytes.size() - offset) / stride < std::size_t(rows))
    return false;
  TPixelFormat format = bits == 24 ? pf24bit : bits == 8 ? pf8bit : bits == 4 ? pf4bit : pf1bit;
  AlphaFormat = afIgnored;
  NewImage(width, rows, format, false);
  // The copy below moves whole rows, so the row length worked out from the file must be the one
  // the new bitmap uses.
  if (!FHandle || FStride != int(stride)) return false;
  if (colours) {
    std::vector<RGBQUAD> palette(colours);
    for (std::size_t i = 0; i < colours; ++i) {
      const std::uint8_t* q = p + table + i * 4;
      // Table entries in the file are blue, green, red and a reserved byte, the field order of
      // RGBQUAD.
      palette[i] = RGBQUAD{q[0], q[1], q[2], 0};
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FHandle);
    SetDIBColorTable(dc, 0, UINT(colours), palette.data());
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  // The bitmap is bottom-up like most files; a top-down file's rows go in reversed.
  auto* out = static_cast<std::uint8_t*>(FBits);
  const std::uint8_t* in = p + offset;
  std::size_t used24 = std::size_t(width) * std::size_t(bits) / 8;
  for (int y = 0; y < rows; ++y) {
    // With three rows from the top down, file row 0 goes to memory row 2, the top of the bottom-up
    // bitmap. A positive height keeps the order.
    std::uint8_t* row = out + std::size_t(height > 0 ? y : rows - 1 - y) * stride;
    std::memcpy(row, in + std::size_t(y) * stride, stride);
    if (bits == 24) std::memset(row + used24, 0, stride - used24);  // padding stays zero
  }
  Changed();
  return true;
}

void TBitmap::LoadFromBytes(TBytesView Bytes) {
  if (DetectImageFormat(Bytes) != TImageFormat::Bmp) throw EInvalidGraphic("Bitmap image is not valid");
  // The direct copy keeps the pixels and palette indices of plain files without a conversion.
  // Whatever it declines goes through the decoder and a 32-bit image.
  if (LoadRowsFromBmp(Bytes)) return;
  TBmpInfo info;
  TRawImage image = DecodeBmp(Bytes, &info);
  TPixelFormat format;
  switch (info.BitCount) {
    case 1: format = pf1bit; break;
    case 4: format = pf4bit; break;
    case 8: format = pf8bit; break;
    case 16: format = pf16bit; break;
    case 24: format = pf24bit; break;
    default: format = pf32bit; break;
  }
  AlphaFormat = info.HasAlpha ? afDefined : afIgnored;
  NewImage(image.Width, image.Height, format, false);
  if (format != pf32bit && format != pf24bit && !info.Palette.empty() && FHandle) {
    // Keep the file's own colour table so the indices stay as they were.
    std::vector<RGBQUAD> table;
    for (std::uint32_t c : info.Palette) table.push_back(RGBQUAD{ArgbBlue(c), ArgbGreen(c), ArgbRed(c), 0});
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FHandle);
    // Must come before the pixels: SetDIBits matches each pixel to the table in place at that
    // time.
    SetDIBColorTable(dc, 0, UINT(table.size()), table.data());
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  LoadFromRawImage(image);
}

void TBitmap::LoadFromStream(TStream& Stream) {
  TByteBuffer bytes = ReadAll(Stream);
  LoadFromBytes(bytes);
}

void TBitmap::SaveToStream(TStream& Stream) {
  TRawImage image = ToRawImage();
  if (image.Empty()) return;
  // Indexed and 16-bit bitmaps are written as 24-bit files; only pf32bit keeps 32 bits. An empty
  // bitmap writes nothing at all.
  WriteAll(Stream, EncodeBmp(image, FPixelFormat == pf32bit ? 32 : 24));
}

void TBitmap::ReadData(TStream& Stream) {
  TByteBuffer bytes = ReadAll(Stream);
  // A bare file starts with "BM"; a size prefix does only for sizes whose low bytes read
  // "BM", and then the file itself follows it.
  const bool bare = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M' &&
                    !(bytes.size() >= 6 && bytes[4] == 'B' && bytes[5] == 'M');
  if (bare) {
    LoadFromBytes(bytes);
    return;
  }
  if (bytes.size() < 4) InvalidStoredGraphic();
  // As an example of the ambiguous prefix, a file of 19778 bytes has the size 0x4D42, whose low
  // bytes read "BM"; the second "BM" at offset 4 tells it from a bare file.
  const std::uint32_t size = LittleEndian32(bytes.data());
  if (size > bytes.size() - 4) InvalidStoredGraphic();
  // WriteData stores a size of 0 for an empty bitmap, since SaveToStream then writes nothing.
  if (size == 0) {
    SetSize(0, 0);
    return;
  }
  LoadFromBytes(TBytesView(bytes).subspan(4, size));
}

void TBitmap::WriteData(TStream& Stream) {
  // The size stands before the file, so the file is built in memory first to learn it.
  TMemoryStream file;
  SaveToStream(file);
  Stream.WriteInt32(std::int32_t(file.Size()));
  WriteAll(Stream, file.Data());
}

void TBitmap::LoadFromResourceName(const void*, const std::string& ResName) {
  // Looks among the bitmap resources first, then among the raw data ones. The instance parameter
  // is not used.
  auto data = FindResourceData(RT_BITMAP, ResName);
  if (!data) data = FindResourceData(RT_RCDATA, ResName);
  if (!data) throw EResNotFound("Resource " + ResName + " not found");
  LoadFromBytes(*data);
}

void TBitmap::LoadFromResourceID(const void* Instance, int ResID) {
  // Numbered resources are looked up by the text form "#101".
  LoadFromResourceName(Instance, "#" + std::to_string(ResID));
}

void TBitmap::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    // The pixels are copied, so the two bitmaps share no handle. The transparency settings are in
    // place before LoadFromRawImage runs Changed, so a handler sees the finished copy.
    TRawImage image = b->ToRawImage();
    AlphaFormat = b->AlphaFormat;
    FTransparent = b->FTransparent;
    FTransparentMode = b->FTransparentMode;
    FTransparentColor = b->FTransparentColor;
    NewImage(b->FWidth, b->FHeight, b->FPixelFormat, false);
    if (!image.Empty()) LoadFromRawImage(image);
    else Changed();
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    TRawImage image = g->ToRawImage();
    FPixelFormat = pf32bit;
    // Other kinds of graphic become 32-bit bitmaps. Alpha is used only if some pixel needs it; an
    // opaque picture is then drawn by the plain copy in Draw.
    AlphaFormat = image.HasTransparency() ? afDefined : afIgnored;
    NewImage(image.Width, image.Height, pf32bit, false);
    LoadFromRawImage(image);
    return;
  }
  TGraphic::Assign(Source);
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& R) {
  if (GetEmpty()) return;
  HDC dest = ACanvas->GetHandle();
  HDC src = Canvas()->GetHandle();
  // Transparent takes precedence: pixels of one colour are left out and alpha is not looked at.
  // Only the last branch follows the canvas's CopyMode.
  if (FTransparent) {
    TransparentBlt(dest, R.Left, R.Top, R.Width(), R.Height(), src, 0, 0, FWidth, FHeight,
                   ColorToRGB(GetTransparentColor()));
  } else if (FPixelFormat == pf32bit && AlphaFormat != afIgnored) {
    DrawRawImage(ACanvas, R, ToRawImage());
  } else {
    StretchBlt(dest, R.Left, R.Top, R.Width(), R.Height(), src, 0, 0, FWidth, FHeight, DWORD(ACanvas->CopyMode));
  }
}

// ---- TIcon -------------------------------------------------------------------------------------
int TIcon::GetWidth() const {
  if (FIcon.Entries.empty()) return 0;
  // An icon holds images of several sizes. The one nearest the wanted size supplies width, height,
  // ToRawImage and the handle, so these agree with each other.
  return FIcon.Best(FWantWidth, FWantHeight).Image.Width;
}
int TIcon::GetHeight() const {
  if (FIcon.Entries.empty()) return 0;
  return FIcon.Best(FWantWidth, FWantHeight).Image.Height;
}

void TIcon::LoadFromStream(TStream& Stream) {
  TByteBuffer bytes = ReadAll(Stream);
  // Decoding comes first: if it raises, the icon keeps its previous images and bytes.
  FIcon = DecodeIcon(bytes);
  FBytes = std::move(bytes);
  Changed();
}

void TIcon::LoadFromBytes(TBytesView Bytes) {
  FIcon = DecodeIcon(Bytes);
  FBytes.assign(Bytes.begin(), Bytes.end());
  Changed();
}

void TIcon::SaveToStream(TStream& Stream) {
  // The bytes that were loaded are written back unchanged. Encoding is for an icon that came from
  // a handle and so has no file.
  if (!FBytes.empty()) WriteAll(Stream, FBytes);
  else if (!FIcon.Entries.empty()) WriteAll(Stream, EncodeIcon(FIcon));
}

void TIcon::LoadFromResourceName(const void*, const std::string& ResName) {
  TBytesView data = GetResourceData(RT_GROUP_ICON, ResName);
  FIcon = DecodeIcon(data);
  FBytes.assign(data.begin(), data.end());
  Changed();
}

void TIcon::Assign(TPersistent* Source) {
  if (auto* i = dynamic_cast<TIcon*>(Source)) {
    if (i == this) return;
    FIcon = i->FIcon;
    FBytes = i->FBytes;
    FWantWidth = i->FWantWidth;
    FWantHeight = i->FWantHeight;
    // Handles are not shared between icons: Changed destroys this one's old handle, and a new one
    // is made from the copied data when asked for.
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

TRawImage TIcon::ToRawImage() const {
  if (FIcon.Entries.empty()) return {};
  return FIcon.Best(FWantWidth, FWantHeight).Image;
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& R) {
  if (FIcon.Entries.empty() || !ACanvas || R.Width() <= 0 || R.Height() <= 0) return;
  // The image closest to the target size, with its mask, drawn as the system draws icons.
  HICON icon = nullptr;
  // An icon made for this size belongs to this call and is destroyed at the end; the one from
  // Handle() belongs to the object and must stay.
  bool temporary = false;
  if (!FBytes.empty()) {
    icon = CreateIconFromResourceEx(FBytes.data(), DWORD(FBytes.size()), !FIcon.Cursor, 0x30000, R.Width(),
                                    R.Height(), 0);
    temporary = icon != nullptr;
  }
  if (!icon) icon = Handle();
  if (icon) DrawIconEx(ACanvas->GetHandle(), R.Left, R.Top, icon, R.Width(), R.Height(), 0, nullptr, DI_NORMAL);
  else DrawRawImage(ACanvas, R, FIcon.Best(R.Width(), R.Height()).Image);
  if (temporary) DestroyIcon(icon);
}

TIcon::~TIcon() { FreeHandle(); }

void TIcon::FreeHandle() {
  if (FHandle) DestroyIcon(FHandle);
  FHandle = nullptr;
}

void TIcon::Changed() {
  FreeHandle();
  TGraphic::Changed();
}

HICON TIcon::Handle() {
  // The handle is made once and kept until Changed destroys it. An icon without images returns
  // null.
  if (FHandle || FIcon.Entries.empty()) return FHandle;
  const TIconEntry& e = FIcon.Best(FWantWidth, FWantHeight);
  // From the file bytes when there are some, so the image keeps its own mask.
  if (!FBytes.empty())
    FHandle = CreateIconFromResourceEx(FBytes.data(), DWORD(FBytes.size()), !FIcon.Cursor, 0x30000, e.Image.Width,
                                       e.Image.Height, 0);
  if (!FHandle) FHandle = CreateIconFromImage(e.Image, !FIcon.Cursor, e.HotSpotX, e.HotSpotY);
  return FHandle;
}

void TIcon::SetHandle(HICON Value) {
  if (Value == FHandle) return;
  TIconFile icon;
  if (Value) {
    TIconEntry e;
    POINT hot{};
    // The image is read before anything is altered, so a bad handle raises and leaves the icon as
    // it was.
    if (!GetIconImage(Value, &e.Image, &hot)) throw EInvalidGraphic("Invalid icon handle");
    e.HotSpotX = hot.x;
    e.HotSpotY = hot.y;
    icon.Cursor = IsCursorHandle(Value) != FALSE;
    icon.Entries.push_back(std::move(e));
  }
  FreeHandle();
  FIcon = std::move(icon);
  FBytes.clear();
  FWantWidth = FWantHeight = 0;
  // The icon now owns Value and destroys it later. The old file bytes are gone by then, because
  // they describe the previous picture.
  FHandle = Value;
  // The inherited method is called on purpose: the icon's own Changed would destroy the handle
  // just taken over.
  TGraphic::Changed();
}

HICON TIcon::ReleaseHandle() {
  // Creates the handle if there is none yet. The caller must destroy it; the icon keeps its images
  // and can make another.
  HICON h = Handle();
  FHandle = nullptr;
  return h;
}

// ---- PNG, JPEG, GIF ---------------------------------------------------------------------------
void TRasterImage::Assign(TPersistent* Source) {
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    if (g == this) return;
    // A picture of the same kind brings its file along, so a copy saves what was loaded.
    auto* r = dynamic_cast<TRasterImage*>(g);
    if (r && r->ClassType() == ClassType() && !r->FBytes.empty()) {
      LoadFromBytes(r->FBytes);
      return;
    }
    SetRawImage(g->ToRawImage());
    return;
  }
  TGraphic::Assign(Source);
}

void TRasterImage::SetRawImage(const TRawImage& Image) {
  FImage = Image;
  // The file bytes no longer match the pixels. Without them the next save encodes the picture
  // again, which a GIF refuses.
  FBytes.clear();
  Changed();
}

void TRasterImage::SetWidth(int Value) {
  // Crops or extends on the right without scaling. The result goes through SetRawImage, so the
  // loaded file is dropped here too.
  TRawImage image(Value, FImage.Height);
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < std::min(image.Width, FImage.Width); ++x) image.At(x, y) = FImage.At(x, y);
  SetRawImage(image);
}

void TRasterImage::SetHeight(int Value) {
  TRawImage image(FImage.Width, Value);
  for (int y = 0; y < std::min(image.Height, FImage.Height); ++y)
    for (int x = 0; x < image.Width; ++x) image.At(x, y) = FImage.At(x, y);
  SetRawImage(image);
}

void TRasterImage::LoadFromStream(TStream& Stream) {
  TByteBuffer bytes = ReadAll(Stream);
  FImage = Decode(bytes);
  FBytes = std::move(bytes);
  Changed();
}

void TRasterImage::LoadFromBytes(TBytesView Bytes) {
  FImage = Decode(Bytes);
  FBytes.assign(Bytes.begin(), Bytes.end());
  Changed();
}

void TRasterImage::SaveToStream(TStream& Stream) {
  if (FImage.Empty()) return;
  // A picture not changed since loading is saved byte for byte, so a JPEG loses nothing by being
  // compressed again.
  if (!FBytes.empty()) WriteAll(Stream, FBytes);
  else WriteAll(Stream, Encode(FImage));
}

void TRasterImage::Draw(TCanvas* ACanvas, const TRect& R) { DrawRawImage(ACanvas, R, FImage); }

TRawImage TPngImage::Decode(TBytesView Bytes) { return DecodePng(Bytes); }
TByteBuffer TPngImage::Encode(const TRawImage& Image) { return EncodePng(Image); }
TRawImage TJPEGImage::Decode(TBytesView Bytes) { return DecodeJpeg(Bytes); }
TByteBuffer TJPEGImage::Encode(const TRawImage& Image) { return EncodeJpeg(Image, CompressionQuality); }

TRawImage TGIFImage::Decode(TBytesView Bytes) {
  FAnimation = DecodeGif(Bytes);
  FFirstFrameShown = true;
  // The first frame's pixels are moved into FImage rather than held twice. FFirstFrameShown
  // records that the frame in FAnimation has been emptied.
  return std::move(FAnimation.Frames.front().Image);
}

const TAnimatedImage& TGIFImage::Animation() const {
  // Puts a copy of the first frame back when the animation is first asked for. A GIF shown only as
  // a still picture never pays for the second copy.
  if (FFirstFrameShown) {
    FAnimation.Frames.front().Image = FImage;
    FFirstFrameShown = false;
  }
  return FAnimation;
}

TByteBuffer TGIFImage::Encode(const TRawImage&) {
  // Saving a loaded GIF writes its original bytes and does not come here.
  throw EInvalidGraphicOperation("Cannot save a changed GIF image");
}

// ---- TPicture -----------------------------------------------------------------------------------
TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

void TPicture::Adopt(std::unique_ptr<TGraphic> Graphic) {
  // Takes ownership and destroys the previous graphic, so pointers obtained earlier from Bitmap()
  // or Icon() end here. Changes of the new graphic are passed on through the picture's own
  // OnChange.
  FGraphic = std::move(Graphic);
  if (FGraphic) FGraphic->OnChange = [this](TObject*) { Changed(); };
  Changed();
}

namespace {
// The kinds of graphic a picture holds, known by class name in stored pictures.
template <class G>
std::unique_ptr<TGraphic> MakeGraphic() {
  return std::make_unique<G>();
}
struct TPictureGraphicKind {
  TClass (*Class)();
  std::unique_ptr<TGraphic> (*Make)();
};
// TBitmap must stay first, as it is the fallback of PictureGraphicKindOf. ReadData finds stored
// pictures through this table, while LoadFromStream picks its classes in a switch of its own, so a
// new kind concerns both.
const TPictureGraphicKind kPictureGraphicKinds[] = {
    {&TBitmap::StaticClass, &MakeGraphic<TBitmap>},       {&TIcon::StaticClass, &MakeGraphic<TIcon>},
    {&TPngImage::StaticClass, &MakeGraphic<TPngImage>},   {&TJPEGImage::StaticClass, &MakeGraphic<TJPEGImage>},
    {&TGIFImage::StaticClass, &MakeGraphic<TGIFImage>},
};

// The kind a graphic is (a bitmap for a kind of its own).
const TPictureGraphicKind& PictureGraphicKindOf(const TGraphic* g) {
  for (const TPictureGraphicKind& kind : kPictureGraphicKinds)
    if (g->InheritsFrom(kind.Class())) return kind;
  return kPictureGraphicKinds[0];
}
}  // namespace

static std::unique_ptr<TGraphic> NewGraphicLike(TGraphic* g) { return PictureGraphicKindOf(g).Make(); }

// The picture keeps a copy, and Value remains the caller's. The copy is complete before Adopt
// runs, so an exception while copying leaves the current graphic in place.
void TPicture::SetGraphic(TGraphic* Value) {
  if (!Value) {
    Adopt(nullptr);
    return;
  }
  if (Value == FGraphic.get()) return;
  std::unique_ptr<TGraphic> copy = NewGraphicLike(Value);
  if (auto* gif = dynamic_cast<TGIFImage*>(Value)) {
    // Copy the encoded animation so the frames come along.
    TMemoryStream s;
    gif->SaveToStream(s);
    s.SetPosition(0);
    copy->LoadFromStream(s);
  } else if (auto* icon = dynamic_cast<TIcon*>(Value)) {
    copy->Assign(icon);
  } else {
    copy->Assign(Value);
  }
  // Filling the copy has set the flag, although nobody has edited it yet.
  copy->Modified = false;
  Adopt(std::move(copy));
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    SetGraphic(p->FGraphic.get());
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(Source);
  }
}

TBitmap* TPicture::Bitmap() {
  // Asking for a bitmap when the picture holds another kind, or nothing, replaces the content with
  // an empty bitmap and runs OnChange. Icon() does the same with an icon.
  if (!dynamic_cast<TBitmap*>(FGraphic.get())) Adopt(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(FGraphic.get());
}

TIcon* TPicture::Icon() {
  if (!dynamic_cast<TIcon*>(FGraphic.get())) Adopt(std::make_unique<TIcon>());
  return static_cast<TIcon*>(FGraphic.get());
}

void TPicture::LoadFromStream(TStream& Stream) {
  // The rest of the stream, read once: a memory stream's own bytes are used in place.
  TByteBuffer buffer;
  TBytesView bytes;
  auto* memory = dynamic_cast<TMemoryStream*>(&Stream);
  // The view below is valid only for a position inside the data; any other one goes through
  // ReadAll, which reads nothing past the end.
  if (memory && memory->Position() >= 0 && memory->Position() <= memory->Size()) {
    bytes = TBytesView(static_cast<const std::uint8_t*>(memory->Memory()) + memory->Position(),
                       std::size_t(memory->Size() - memory->Position()));
    // Leaves the stream at its end, as reading would have done.
    memory->SetPosition(memory->Size());
  } else {
    buffer = ReadAll(Stream);
    bytes = buffer;
  }
  std::unique_ptr<TGraphic> g;
  // The content decides the class, not a file name. Loading finishes before Adopt, so a damaged
  // file leaves the old picture in place.
  switch (DetectImageFormat(bytes)) {
    case TImageFormat::Bmp: g = std::make_unique<TBitmap>(); break;
    case TImageFormat::Ico: case TImageFormat::Cur: g = std::make_unique<TIcon>(); break;
    case TImageFormat::Png: g = std::make_unique<TPngImage>(); break;
    case TImageFormat::Jpeg: g = std::make_unique<TJPEGImage>(); break;
    case TImageFormat::Gif: g = std::make_unique<TGIFImage>(); break;
    default: throw EInvalidGraphic("Unknown picture format");
  }
  g->LoadFromBytes(bytes);
  g->Modified = false;
  Adopt(std::move(g));
}

void TPicture::LoadFromFile(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  CheckLoadableSize(stream);
  try {
    LoadFromStream(stream);
  } catch (const EInvalidGraphic& e) {
    std::string ext;
    std::size_t dot = FileName.rfind('.');
    // A dot counts as the start of an extension only if no slash follows it: "dir.old/photo" has
    // none.
    if (dot != std::string::npos && FileName.find('/', dot) == std::string::npos) ext = FileName.substr(dot);
    // The message is compared word for word with the one LoadFromStream raises, so the two texts
    // must stay the same. A known extension with unknown content keeps the original message.
    if (std::string(e.what()) == "Unknown picture format" &&
        ImageFormatFromExtension(ext) == TImageFormat::Unknown)
      throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
    throw;
  }
}

void TPicture::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Data", [this](TStream& Stream) { ReadData(Stream); }, [this](TStream& Stream) { WriteData(Stream); },
      FGraphic && !FGraphic->GetEmpty());
}

void TPicture::ReadData(TStream& Stream) {
  // The data starts with the length of the class name in one byte, then the name, then the
  // graphic's own data: for a bitmap 7, "TBitmap" and a size-prefixed file. A short read or an
  // unknown name raises EReadError.
  std::uint8_t length = 0;
  if (Stream.Read(&length, 1) != 1 || length == 0) InvalidStoredGraphic();
  std::string name(length, '\0');
  if (Stream.Read(name.data(), length) != length) InvalidStoredGraphic();
  std::unique_ptr<TGraphic> g;
  for (const TPictureGraphicKind& kind : kPictureGraphicKinds)
    if (SameTextAscii(kind.Class()->Name, name)) g = kind.Make();
  if (!g) InvalidStoredGraphic();
  g->ReadData(Stream);
  g->Modified = false;
  Adopt(std::move(g));
}

void TPicture::WriteData(TStream& Stream) {
  const std::string name = PictureGraphicKindOf(FGraphic.get()).Class()->Name;
  // One byte for the length limits class names to 255 characters.
  Stream.WriteByte(std::uint8_t(name.size()));
  Stream.WriteString(name);
  FGraphic->WriteData(Stream);
}

void TPicture::SaveToStream(TStream& Stream) {
  if (FGraphic) FGraphic->SaveToStream(Stream);
}

void TPicture::SaveToFile(const std::string& FileName) {
  if (!FGraphic) return;
  FGraphic->SaveToFile(FileName);
}

// ---- image lists ------------------------------------------------------------------------------
TChangeLink::~TChangeLink() {
  // The list keeps plain pointers to its links, so a link must leave it before it disappears.
  if (Sender) Sender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (OnChange) OnChange(Sender);
}

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() {
  // Links may outlive the list. With Sender cleared, their destructors do not call into a list
  // that is gone.
  for (TChangeLink* link : FLinks) link->Sender = nullptr;
}

void TCustomImageList::SetWidth(int Value) {
  if (Value <= 0 || Value == FWidth) return;
  FWidth = Value;
  // The stored images all have the list's size, so a new size empties the list. Values below 1 are
  // refused, which also keeps the division in AddPieces away from zero.
  Clear();
}

void TCustomImageList::SetHeight(int Value) {
  if (Value <= 0 || Value == FHeight) return;
  FHeight = Value;
  Clear();
}

void TCustomImageList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw EInvalidOperation("Invalid image list index");
}

const TRawImage& TCustomImageList::Image(int Index) const {
  CheckIndex(Index);
  return FImages[std::size_t(Index)];
}

void TCustomImageList::Change() {
  // Between the start of an update and its end, changes are only noted. EndUpdate then reports
  // them once.
  if (FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  FChanged = false;
  // Loops over a copy because a handler may register or unregister links, which would invalidate
  // the iteration over FLinks.
  std::vector<TChangeLink*> links = FLinks;
  for (TChangeLink* link : links) link->Change();
  if (OnChange) OnChange(this);
}

void TCustomImageList::EndUpdate() {
  // Updates may be nested: only the call that brings the count back to 0 notifies, and only if
  // something changed. A surplus call does nothing.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChanged) Change();
}

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  if (!Value) return;
  Value->Sender = this;
  // Registering a link twice leaves a single entry, so it is told once per change.
  if (std::find(FLinks.begin(), FLinks.end(), Value) == FLinks.end()) FLinks.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), Value), FLinks.end());
  if (Value && Value->Sender == this) Value->Sender = nullptr;
}

// Cuts the picture into Width×Height pieces left to right (at least one piece).
int TCustomImageList::AddPieces(const TRawImage& Image) {
  if (Image.Empty()) return -1;
  const int first = Count();
  // Whole pieces only: a 40 pixel wide picture in a list of width 16 gives 2, and the last 8
  // columns are dropped. One narrower than the list still gives a single piece, filled from the
  // left.
  const int pieces = std::max(1, Image.Width / FWidth);
  for (int i = 0; i < pieces; ++i) {
    TRawImage piece(FWidth, FHeight);
    for (int y = 0; y < std::min(FHeight, Image.Height); ++y)
      for (int x = 0; x < FWidth && i * FWidth + x < Image.Width; ++x) piece.At(x, y) = Image.At(i * FWidth + x, y);
    FImages.push_back(std::move(piece));
  }
  // Notifies once for all the pieces. The result is the index of the first; the others follow it.
  Change();
  return first;
}

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image || Image->GetEmpty()) return -1;
  TRawImage image = Image->ToRawImage();
  if (Mask && !Mask->GetEmpty() && Masked) {
    TRawImage mask = Mask->ToRawImage();
    for (int y = 0; y < image.Height; ++y)
      for (int x = 0; x < image.Width; ++x) {
        // A mask pixel that is not black makes the image pixel transparent. Pixels the mask does
        // not reach stay visible.
        bool transparent = x < mask.Width && y < mask.Height && (mask.At(x, y) & 0xFFFFFF) != 0;
        if (transparent) image.At(x, y) = 0;
      }
  }
  return AddPieces(image);
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image || Image->GetEmpty()) return -1;
  TRawImage image = Image->ToRawImage();
  if (Masked) {
    // With clDefault the bottom left pixel names the transparent colour, as in a bitmap's
    // automatic mode.
    if (MaskColor == clDefault) MaskColor = TColor(Image->Canvas()->GetPixel(0, Image->GetHeight() - 1));
    const std::uint32_t key = ArgbFromColor(MaskColor) & 0xFFFFFF;
    for (std::uint32_t& p : image.Pixels)
      if ((p & 0xFFFFFF) == key) p = 0;
  }
  return AddPieces(image);
}

int TCustomImageList::AddIcon(TIcon* Icon) {
  if (!Icon || Icon->GetEmpty()) return -1;
  const TRawImage& src = Icon->IconFile().Best(FWidth, FHeight).Image;
  // Scale to the list's size by nearest pixel when the icon has no image of that size.
  TRawImage piece(FWidth, FHeight);
  // Integer arithmetic picks the source pixel: from a 32 pixel image to a list of 16, column 5
  // reads column 10. At equal sizes each pixel maps to itself.
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) piece.At(x, y) = src.At(x * src.Width / FWidth, y * src.Height / FHeight);
  FImages.push_back(std::move(piece));
  Change();
  return Count() - 1;
}

int TCustomImageList::AddRawImage(const TRawImage& Image) { return AddPieces(Image); }

void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  CheckIndex(Index);
  // A temporary list of the same size and masking prepares the picture just as Add would. Only its
  // first piece is used, and an empty picture leaves the old image in place.
  TCustomImageList scratch(nullptr);
  scratch.FWidth = FWidth;
  scratch.FHeight = FHeight;
  scratch.Masked = Masked;
  if (scratch.Add(Image, Mask) < 0) return;
  FImages[std::size_t(Index)] = scratch.FImages.front();
  Change();
}

void TCustomImageList::Delete(int Index) {
  CheckIndex(Index);
  FImages.erase(FImages.begin() + Index);
  Change();
}

void TCustomImageList::Clear() {
  FImages.clear();
  Change();
}

void TCustomImageList::Move(int CurIndex, int NewIndex) {
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  TRawImage image = std::move(FImages[std::size_t(CurIndex)]);
  FImages.erase(FImages.begin() + CurIndex);
  // NewIndex is the position in the finished list: moving 0 to 2 in A, B, C, D gives B, C, A, D.
  // After the removal NewIndex is at most the new count, so inserting at the end works too.
  FImages.insert(FImages.begin() + NewIndex, std::move(image));
  Change();
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  // An index out of range draws nothing, unlike Image or Delete, which raise.
  if (!Canvas || Index < 0 || Index >= Count()) return;
  const TRawImage& image = FImages[std::size_t(Index)];
  if (Enabled) {
    TRawImage shown = image;
    if (!Masked || BkColor != clNone) {
      // An unmasked list draws its images opaque on the background colour.
      std::uint32_t bk = BkColor == clNone ? 0xFFFFFFFFu : ArgbFromColor(BkColor);
      for (std::uint32_t& p : shown.Pixels) {
        unsigned a = ArgbAlpha(p);
        // Weighs both colours by the alpha and adds 127 to round to the nearest value: 200 over
        // 100 at alpha 128 is (25600 + 12700 + 127) / 255 = 150.
        auto mix = [a](unsigned fg, unsigned bg) { return std::uint8_t((fg * a + bg * (255 - a) + 127) / 255); };
        p = MakeArgb(255, mix(ArgbRed(p), ArgbRed(bk)), mix(ArgbGreen(p), ArgbGreen(bk)), mix(ArgbBlue(p), ArgbBlue(bk)));
      }
    }
    DrawRawImage(Canvas, TRect{X, Y, X + FWidth, Y + FHeight}, shown);
    return;
  }
  // The classic disabled look: the image's shape (its visible pixels that are not white)
  // in the highlight colour one pixel down and right, and in the shadow colour on top.
  TRawImage grey(FWidth + 1, FHeight + 1);
  const std::uint32_t highlight = ArgbFromColor(clBtnHighlight), shadow = ArgbFromColor(clBtnShadow);
  auto inShape = [&](int x, int y) {
    // The loops ask for points one step outside the image on each side, so these have to count as
    // not in the shape.
    if (x < 0 || y < 0 || x >= image.Width || y >= image.Height) return false;
    std::uint32_t p = image.At(x, y);
    return ArgbAlpha(p) >= 128 && (p & 0xFFFFFF) != 0xFFFFFF;
  };
  for (int y = 0; y <= FHeight; ++y)
    for (int x = 0; x <= FWidth; ++x) {
      // The shadow is tested first and so wins wherever the shape and its shifted copy overlap.
      if (inShape(x, y)) grey.At(x, y) = shadow;
      else if (inShape(x - 1, y - 1)) grey.At(x, y) = highlight;
    }
  DrawRawImage(Canvas, TRect{X, Y, X + FWidth + 1, Y + FHeight + 1}, grey);
}

void TCustomImageList::GetBitmap(int Index, TBitmap* Image) {
  if (!Image || Index < 0 || Index >= Count()) return;
  Image->SetSize(FWidth, FHeight);
  // The background is painted first, because Draw blends transparent pixels with whatever is
  // already on the canvas. A list without a background colour uses white.
  Image->Canvas()->Brush()->SetColor(BkColor == clNone ? clWhite : BkColor);
  Image->Canvas()->FillRect(TRect{0, 0, FWidth, FHeight});
  Draw(Image->Canvas(), 0, 0, Index, true);
}
