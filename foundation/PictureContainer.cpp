// PictureContainer: the mark-up picture, its image control, the picture cache and the
// named picture container.
#include "foundation/PictureContainer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi/DeviceContext.h"
#include "platform/image/GifCodec.h"
#include "platform/image/ImageCodecs.h"
#include "platform/image/Resources.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Filer.h"

// False for Stretch and 1 for Frame are the declared defaults. The picture's bytes are not among
// these properties; they go through DefineProperties.
void THTMLPicture::Publish(TClassBuilder<THTMLPicture>& P) {
  P.Bool("Stretch", &THTMLPicture::GetStretched, &THTMLPicture::SetStretched, false)
      .Int("Frame", &THTMLPicture::GetFrame, &THTMLPicture::SetFrame, 1)
      .Event("OnFrameChange", &THTMLPicture::OnFrameChange)
      .Event("OnDownLoadError", &THTMLPicture::OnDownLoadError)
      .Event("OnDownLoadComplete", &THTMLPicture::OnDownLoadComplete)
      .Event("OnDownLoadCancel", &THTMLPicture::OnDownLoadCancel)
      .Event("OnDownLoadProgress", &THTMLPicture::OnDownLoadProgress);
}

namespace {

constexpr int kHimetricPerInch = 2540;

// a × b / c rounded to the nearest integer, as the platform's multiply-divide does.
int MulDivRound(long long a, long long b, long long c) {
  if (c == 0) return 0;
  long long n = a * b;
  long long q = (n >= 0 ? n + c / 2 : n - c / 2) / c;
  return int(q);
}

// Reads a little-endian 16-bit value: the bytes 2C 01 give 300. A read that would pass the end
// gives 0, so callers need no bounds check of their own.
std::uint16_t Word(const std::vector<std::uint8_t>& d, std::size_t p) {
  return p + 1 < d.size() ? std::uint16_t(d[p] | (d[p + 1] << 8)) : 0;
}

// The four bytes are common to the GIF87a and GIF89a headers.
bool IsGifBytes(const std::vector<std::uint8_t>& d) {
  return d.size() > 4 && std::memcmp(d.data(), "GIF8", 4) == 0;
}

// A frame's graphic control block followed by its image descriptor at p.
bool FrameAt(const std::vector<std::uint8_t>& d, std::size_t p) {
  return p + 9 < d.size() && d[p] == 0x21 && d[p + 1] == 0xF9 && d[p + 2] == 0x04 && d[p + 8] == 0x2C;
}

std::string ContainerAsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The part of a decoded frame that the frame itself covers.
TRawImage Crop(const TRawImage& image, int left, int top, int width, int height) {
  left = std::clamp(left, 0, image.Width);
  top = std::clamp(top, 0, image.Height);
  width = std::clamp(width, 0, image.Width - left);
  height = std::clamp(height, 0, image.Height - top);
  if (width == image.Width && height == image.Height) return image;
  TRawImage out(width, height);
  for (int y = 0; y < height; ++y)
    std::memcpy(out.Row(y), image.Row(top + y) + left, std::size_t(width) * 4);
  return out;
}

}  // namespace

// ---- THTMLPicture ---------------------------------------------------------------------------

void THTMLPicture::DropPicture() {
  FDecoded = false;
  FImage = TRawImage();
  FHimetricWidth = FHimetricHeight = 0;
}

// Must run whenever the bytes change: the -1 in FFrameCount makes GetFrameCount scan the new bytes
// instead of answering for the old ones, and the -1 in FNextChange makes Step read the first delay
// afresh.
void THTMLPicture::ResetAnimation() {
  FFrame = 1;
  FFrameCount = -1;
  FNextChange = -1;
  FStepCounter = -1;
}

// Decodes the stored bytes into FImage, for an animated GIF only the frame numbered FFrame. The
// old picture is dropped first, so after an exception FDecoded stays false: the sizes read 0 and
// Draw does nothing, although the bytes are kept.
void THTMLPicture::LoadPicture() {
  const std::vector<std::uint8_t>& d = FDataStream.Data();
  FDataStream.SetPosition(0);
  FrameLeft = FrameTop = ScreenWidth = ScreenHeight = 0;
  DropPicture();
  TRawImage image;
  try {
    // GetFrameCount also fills FFrameCount, which Step and FrameNext read directly. A GIF without
    // graphic control blocks counts 0 frames and is decoded as an ordinary image.
    if (IsGifBytes(d) && GetFrameCount() >= 1) {
      ScreenWidth = Word(d, 6);
      ScreenHeight = Word(d, 8);
      // The frames before the wanted one are left out, so the first frame the decoder
      // meets is the wanted one.
      std::vector<std::uint8_t> scratch;
      scratch.reserve(d.size());
      int i = 1;
      bool skip = false;
      int frameWidth = 0, frameHeight = 0;
      for (std::size_t p = 0; p < d.size(); ++p) {
        if (d[p] == 0x21 && FrameAt(d, p)) {
          if (FFrame == i) {
            FrameLeft = Word(d, p + 9);
            FrameTop = Word(d, p + 11);
            frameWidth = Word(d, p + 13);
            frameHeight = Word(d, p + 15);
          }
          ++i;
          // Here i is already the number of the next frame. With FFrame 3, the blocks of frames 1
          // and 2 set skip (3 >= 2, 3 >= 3) and that of frame 3 clears it (3 >= 4 fails). The
          // header before the first block is kept because skip starts false.
          skip = FFrame >= i;
        }
        if (!skip) scratch.push_back(d[p]);
      }
      image = DecodeGifFirstFrame(TBytesView(scratch.data(), scratch.size()));
      // Cuts the decoded image down to the frame's own rectangle; FrameLeft and FrameTop keep
      // where that piece belongs on the GIF's screen.
      if (frameWidth > 0 && frameHeight > 0) image = Crop(image, FrameLeft, FrameTop, frameWidth, frameHeight);
    } else {
      image = DecodeImage(TBytesView(d.data(), d.size()));
    }
  } catch (const std::bad_alloc&) {
    throw Exception("Could not allocate memory for image");
  } catch (const Exception&) {
    // Whatever a decoder reports is replaced by one message; the check for an empty image stands
    // outside the try so that its own message survives.
    throw Exception("Could not load image. Invalid format");
  }
  if (image.Empty()) throw Exception("Could not load image");
  FImage = std::move(image);
  // The size is held in hundredths of a millimetre, counting the file's pixels as 96 per inch: 100
  // pixels become 100 × 2540 / 96, rounded to 2646.
  FHimetricWidth = MulDivRound(FImage.Width, kHimetricPerInch, 96);
  FHimetricHeight = MulDivRound(FImage.Height, kHimetricPerInch, 96);
  FDecoded = true;
}

// Converts the stored size to pixels at PixelsPerInchX: 2646 gives 100 at 96 per inch and 125 at
// 120 per inch.
int THTMLPicture::GetWidth() const {
  return FDecoded ? MulDivRound(FHimetricWidth, PixelsPerInchX, kHimetricPerInch) : 0;
}

int THTMLPicture::GetHeight() const {
  return FDecoded ? MulDivRound(FHimetricHeight, PixelsPerInchY, kHimetricPerInch) : 0;
}

// A GIF answers with the screen width from its header, in the file's own pixels; other pictures
// fall back on the scaled GetWidth.
int THTMLPicture::GetMaxWidth() const {
  if (!FDecoded) return 0;
  return ScreenWidth ? ScreenWidth : GetWidth();
}

int THTMLPicture::GetMaxHeight() const {
  if (!FDecoded) return 0;
  return ScreenHeight ? ScreenHeight : GetHeight();
}

void THTMLPicture::Draw(TCanvas* ACanvas, const TRect& R) {
  if (!ACanvas || FIsEmpty || !FDecoded) return;
  if (FStretch) {
    DrawRawImage(ACanvas, R, FImage);
    return;
  }
  // Unstretched, only the top-left corner of R counts. The size comes from the resolution of the
  // canvas drawn on, not from PixelsPerInchX, with 96 standing in when there is no device context
  // or it reports 0.
  HDC dc = ACanvas->GetHandle();
  const int px = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  const int py = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  const int w = MulDivRound(FHimetricWidth, px ? px : 96, kHimetricPerInch);
  const int h = MulDivRound(FHimetricHeight, py ? py : 96, kHimetricPerInch);
  DrawRawImage(ACanvas, TRect{R.Left, R.Top, R.Left + w, R.Top + h}, FImage);
}

// Takes the whole stream from its start, wherever its position was. It neither decodes nor
// notifies, so callers follow it with LoadPicture.
void THTMLPicture::SetBytes(TStream& Stream) {
  Stream.SetPosition(0);
  FDataStream.LoadFromStream(Stream);
  FIsEmpty = false;
  ResetAnimation();
}

void THTMLPicture::LoadFromFile(const std::string& FileName) {
  try {
    TMemoryStream bytes;
    bytes.LoadFromFile(FileName);
    SetBytes(bytes);
    LoadPicture();
    Changed();
  } catch (...) {
    FDataStream.Clear();
    FIsEmpty = true;
    DropPicture();
    ResetAnimation();
  }
}

void THTMLPicture::LoadFromStream(TStream& Stream) {
  SetBytes(Stream);
  LoadPicture();
  Changed();
}

void THTMLPicture::LoadFromStream(TStream* Stream) {
  if (Stream) LoadFromStream(*Stream);
}

void THTMLPicture::SaveToStream(TStream& Stream) {
  const auto& d = FDataStream.Data();
  if (!d.empty()) Stream.WriteBuffer(d.data(), int64_t(d.size()));
}

void THTMLPicture::SaveToStream(TStream* Stream) {
  if (Stream) SaveToStream(*Stream);
}

// Decodes at once, so bad stored data raises while the form is being read, but sends no change
// notification.
void THTMLPicture::ReadData(TStream& Stream) {
  SetBytes(Stream);
  LoadPicture();
}

void THTMLPicture::WriteData(TStream& Stream) { SaveToStream(Stream); }

void THTMLPicture::DefineProperties(TFiler* Filer) {
  Filer->DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, !FIsEmpty);
}

void THTMLPicture::LoadFromResourceName(const void*, const std::string& Name) {
  const std::optional<TBytesView> data = FindResourceData(RT_RCDATA, Name);
  if (!data) return;
  TMemoryStream stream;
  if (!data->empty()) stream.WriteBuffer(data->data(), int64_t(data->size()));
  LoadFromStream(stream);
}

void THTMLPicture::LoadFromResourceID(const void*, int ResID) {
  const TBytesView data = GetResourceData(RT_RCDATA, ResID);
  TMemoryStream stream;
  if (!data.empty()) stream.WriteBuffer(data.data(), int64_t(data.size()));
  LoadFromStream(stream);
}

void THTMLPicture::LoadFromURL(const std::string& URL) {
  const std::string upper = ContainerAsciiUpper(URL);
  if (upper.rfind("RES://", 0) == 0) {
    // Set before loading, so the cache can find the picture by its address even when the load
    // brings nothing.
    SourceName = URL;
    if (URL.size() > 6) LoadFromResourceName(nullptr, URL.substr(6));
  } else if (upper.rfind("FILE://", 0) == 0) {
    SourceName = URL;
    if (URL.size() > 7) LoadFromFile(URL.substr(7));
  } else if (!AsyncDownload) {
    // Without AsyncDownload any other address is only recorded, as the pending one and as the name
    // FindPicture compares.
    PendingURL = URL;
    SourceName = URL;
  } else if (!DownloadBusy) {
    // Downloads are reserved: the address is remembered and nothing is fetched.
    PendingURL = URL;
    DownloadBusy = true;
  }
}

// Clearing with nullptr returns before Changed, so owners that must repaint have to do it
// themselves, as SetHTMLPicture does.
void THTMLPicture::Assign(TPersistent* Source) {
  FIsEmpty = true;
  DropPicture();
  ResetAnimation();
  if (!Source) {
    FDataStream.Clear();
    return;
  }
  auto* picture = dynamic_cast<THTMLPicture*>(Source);
  if (!picture) return;
  // For a self-assignment the bytes are already in place; they are only decoded again, from frame
  // 1 after the reset above.
  if (picture != this) {
    FStretch = picture->FStretch;
    SourceName = picture->SourceName;
    TMemoryStream copy;
    const auto& bytes = picture->FDataStream.Data();
    if (!bytes.empty()) copy.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    copy.SetPosition(0);
    FDataStream.LoadFromStream(copy);
    // Copied after ResetAnimation and before LoadPicture, so the copy shows the same frame as its
    // source.
    FFrame = picture->FFrame;
  }
  FIsEmpty = false;
  LoadPicture();
  Changed();
}

// The new frame is decoded before OnFrameChange runs, so a handler already sees its pixels.
// Without bytes only the number is stored.
void THTMLPicture::SetFrame(int Value) {
  FFrame = Value;
  if (FDataStream.Size() > 0) {
    LoadPicture();
    if (OnFrameChange) OnFrameChange(this);
  }
}

bool THTMLPicture::IsGIFFile() const { return IsGifBytes(FDataStream.Data()); }

// Counts the places where FrameAt matches and caches the result until ResetAnimation. For bytes
// that are no GIF it answers -1, which is also the mark for "not counted yet", so those are tested
// again at each call.
int THTMLPicture::GetFrameCount() {
  if (FFrameCount != -1) return FFrameCount;
  const auto& d = FDataStream.Data();
  if (!IsGifBytes(d)) return -1;
  int n = 0;
  for (std::size_t p = 0; p + 9 < d.size(); ++p)
    if (FrameAt(d, p)) ++n;
  FFrameCount = n;
  return n;
}

// Frames are numbered from 1. The result is the raw delay from the file, in hundredths of a second
// by the GIF format, or -1 when there is no such frame.
int THTMLPicture::GetFrameTime(int N) const {
  const auto& d = FDataStream.Data();
  if (!IsGifBytes(d) || N < 1) return -1;
  int n = 0;
  for (std::size_t p = 0; p + 9 < d.size(); ++p)
    if (FrameAt(d, p) && ++n == N) return Word(d, p + 4);
  return -1;
}

// Moves the number only; LoadPicture has to follow before the pixels change. With three frames the
// order is 1, 2, 3, 1.
void THTMLPicture::FrameNext() { FFrame = FFrame < FFrameCount ? FFrame + 1 : 1; }

// From frame 1 it wraps to the last one; the max keeps the number at 1 when no frames have been
// counted.
void THTMLPicture::FramePrev() { FFrame = FFrame > 1 ? FFrame - 1 : std::max(FFrameCount, 1); }

// One tick of the animation. With a first delay of 10 the counter runs -1, 0, 1, and the third
// call finds 1 × 10 >= 10 and moves on. A single-frame or empty picture never changes.
bool THTMLPicture::Step() {
  if (FFrameCount < 2 || FIsEmpty) return false;
  bool changed = false;
  if (FNextChange == -1) FNextChange = GetFrameTime(FFrame);
  if (FStepCounter * 10 >= FNextChange) {
    FrameNext();
    LoadPicture();
    // The due time is added to rather than restarted, matching the counter, which keeps running:
    // delays of 10 and 20 fall due at 10 and 30. The max keeps a -1 answer from moving it back.
    FNextChange += std::max(GetFrameTime(FFrame), 0);
    changed = true;
  }
  ++FStepCounter;
  return changed;
}

void THTMLPicture::DownLoadCancel(bool& Cancel) {
  if (OnDownLoadCancel) OnDownLoadCancel(this, Cancel);
}
void THTMLPicture::DownLoadComplete() {
  if (OnDownLoadComplete) OnDownLoadComplete(this);
}
void THTMLPicture::DownLoadError(int Err) {
  if (OnDownLoadError) OnDownLoadError(this, Err);
}
void THTMLPicture::DownLoadProgress(std::uint32_t Size, std::uint32_t TotalSize) {
  if (OnDownLoadProgress) OnDownLoadProgress(this, Size, TotalSize);
}

// ---- THTMLPictureCache ---------------------------------------------------------------------

THTMLPicture* THTMLPictureCache::AddPicture() {
  FItems.push_back(TEntry{std::make_unique<THTMLPicture>(), ++FClock, false});
  return FItems.back().Picture.get();
}

// Adds a picture that may be thrown out again. Once kMarkupPictureLimit such entries exist, the
// one with the lowest LastUse is deleted first, so pointers to it die here; entries made by
// AddPicture are neither counted nor removed.
THTMLPicture* AddMarkupPicture(THTMLPictureCache& Cache) {
  auto& items = Cache.FItems;
  int fromMarkup = 0;
  for (const auto& e : items) fromMarkup += e.FromMarkup;
  if (fromMarkup >= THTMLPictureCache::kMarkupPictureLimit) {
    auto oldest = items.end();
    for (auto it = items.begin(); it != items.end(); ++it)
      if (it->FromMarkup && (oldest == items.end() || it->LastUse < oldest->LastUse)) oldest = it;
    if (oldest != items.end()) items.erase(oldest);
  }
  items.push_back(THTMLPictureCache::TEntry{std::make_unique<THTMLPicture>(), ++Cache.FClock, true});
  return items.back().Picture.get();
}

// Compares the address exactly, case included. A hit gets a new clock value, which moves it to the
// back of the queue for removal.
THTMLPicture* THTMLPictureCache::FindPicture(const std::string& ID) {
  for (auto& e : FItems)
    if (e.Picture->SourceName == ID) {
      e.LastUse = ++FClock;
      return e.Picture.get();
    }
  return nullptr;
}

THTMLPicture* THTMLPictureCache::GetPicture(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[std::size_t(Index)].Picture.get();
}

void THTMLPictureCache::SetPicture(int Index, THTMLPicture* Value) {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  TEntry& e = FItems[std::size_t(Index)];
  // Without this test, reset would delete the very picture being stored.
  if (e.Picture.get() == Value) return;
  // The cache takes ownership of Value and deletes the picture it replaces. With FromMarkup
  // cleared, AddMarkupPicture will not remove the entry.
  e.Picture.reset(Value);
  e.FromMarkup = false;
}

void THTMLPictureCache::ClearPictures() { FItems.clear(); }

// Steps every picture even after one has changed, so that all their counters advance together.
bool THTMLPictureCache::Animate() {
  bool changed = false;
  for (auto& e : FItems)
    if (e.Picture->Step()) changed = true;
  return changed;
}

// ---- TPictureItem, TPictureCollection, TPictureContainer -----------------------------------

void TPictureItem::Publish(TClassBuilder<TPictureItem>& P) {
  P.Object("Picture", &TPictureItem::Picture, &TPictureItem::SetPicture)
      .Str("Name", &TPictureItem::Name, &TPictureItem::Name)
      .Int("Tag", &TPictureItem::Tag, &TPictureItem::Tag, 0);
}

TPictureItem::TPictureItem(TCollection* Collection)
    : TCollectionItem(Collection), FPicture(std::make_unique<THTMLPicture>()) {}

TPictureItem::~TPictureItem() = default;

// Null or a source of another class raises. The picture's contents are copied into this item's own
// object, so the two items never share one.
void TPictureItem::Assign(TPersistent* Source) {
  auto* item = dynamic_cast<TPictureItem*>(Source);
  if (!item) throw EInvalidCast("Invalid class typecast");
  if (item == this) return;
  Name = item->Name;
  Tag = item->Tag;
  FPicture->Assign(item->FPicture.get());
}

TPictureCollection::TPictureCollection(TPersistent* AOwner)
    : TOwnedCollection(AOwner, ItemClassOf<TPictureItem>()) {}

bool TPictureCollection::Animate() {
  bool changed = false;
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->Picture()->Step()) changed = true;
  return changed;
}

void TPictureContainer::Publish(TClassBuilder<TPictureContainer>& P) {
  P.Object("Items", &TPictureContainer::Items, &TPictureContainer::SetItems)
      .Str("Version", &TPictureContainer::GetVersion, &TPictureContainer::SetVersion);
}

TPictureContainer::TPictureContainer(TComponent* AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TPictureCollection>(this)) {
  FItems->SetPropName("Items");
}

TPictureContainer::~TPictureContainer() = default;

// Copies the items into the container's own collection; Value stays with the caller, and null is
// ignored.
void TPictureContainer::SetItems(TPictureCollection* Value) {
  if (Value && Value != FItems.get()) FItems->Assign(Value);
}

// Ignores the case of ASCII letters, unlike the cache's FindPicture. When names repeat, the first
// item wins.
THTMLPicture* TPictureContainer::FindPicture(const std::string& Name) {
  const std::string key = ContainerAsciiUpper(Name);
  for (int i = 0; i < FItems->Count(); ++i) {
    TPictureItem* item = FItems->GetItem(i);
    if (ContainerAsciiUpper(item->Name) == key) return item->Picture();
  }
  return nullptr;
}

// ---- THTMLImage ----------------------------------------------------------------------------

void THTMLImage::Publish(TClassBuilder<THTMLImage>& P) {
  static const TEnumInfo* positions = RegisterEnum(
      "TPicturePosition", {"bpTopLeft", "bpTopRight", "bpBottomLeft", "bpBottomRight", "bpCenter", "bpTiled",
                           "bpStretched"});
  P.Object("HTMLPicture", &THTMLImage::HTMLPicture, &THTMLImage::SetHTMLPicture)
      .Enum("PicturePosition", positions, &THTMLImage::GetPicturePosition, &THTMLImage::SetPicturePosition,
            bpTopLeft)
      .Event("OnDownLoadError", &THTMLImage::OnDownLoadError)
      .Event("OnDownLoadComplete", &THTMLImage::OnDownLoadComplete)
      .Event("OnDownLoadCancel", &THTMLImage::OnDownLoadCancel)
      .Event("OnDownLoadProgress", &THTMLImage::OnDownLoadProgress);
}

THTMLImage::THTMLImage(TComponent* AOwner) : TGraphicControl(AOwner), FHTMLPicture(std::make_unique<THTMLPicture>()) {
  SetBounds(Left(), Top(), 100, 100);
  // The picture's events are passed on with the control as sender. Each handler is looked up when
  // the event fires, so it may be assigned after construction.
  FHTMLPicture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
  FHTMLPicture->OnDownLoadError = [this](TObject*, int err) {
    if (OnDownLoadError) OnDownLoadError(this, err);
  };
  FHTMLPicture->OnDownLoadComplete = [this](TObject*) {
    if (OnDownLoadComplete) OnDownLoadComplete(this);
  };
  FHTMLPicture->OnDownLoadCancel = [this](TObject*, bool& cancel) {
    if (OnDownLoadCancel) OnDownLoadCancel(this, cancel);
  };
  FHTMLPicture->OnDownLoadProgress = [this](TObject*, std::uint32_t size, std::uint32_t total) {
    if (OnDownLoadProgress) OnDownLoadProgress(this, size, total);
  };
}

// Cut first, so that nothing the picture does while being destroyed can call Invalidate on a
// control that is going away.
THTMLImage::~THTMLImage() { FHTMLPicture->OnChange = nullptr; }

void THTMLImage::SetHTMLPicture(THTMLPicture* Value) {
  FHTMLPicture->Assign(Value);
  // Needed for clearing: Assign with nullptr sends no change notification.
  Invalidate();
}

void THTMLImage::SetPicturePosition(TPicturePosition Value) {
  if (FPicturePosition == Value) return;
  FPicturePosition = Value;
  Invalidate();
}

void THTMLImage::PictureChanged(TObject*) { Invalidate(); }

// Takes over the canvas resolution so that the width and height Paint uses for placing agree with
// the size Draw gives the picture.
void THTMLImage::Loaded() {
  TGraphicControl::Loaded();
  HDC dc = Canvas() ? Canvas()->GetHandle() : nullptr;
  if (dc) {
    FHTMLPicture->PixelsPerInchX = GetDeviceCaps(dc, LOGPIXELSX);
    FHTMLPicture->PixelsPerInchY = GetDeviceCaps(dc, LOGPIXELSY);
  }
}

void THTMLImage::Paint() {
  TGraphicControl::Paint();
  THTMLPicture* p = FHTMLPicture.get();
  if (p->GetEmpty()) return;
  const int w = p->GetWidth(), h = p->GetHeight();
  const int W = Width(), H = Height();
  TCanvas* c = Canvas();
  // Draw uses only the corner of this rectangle unless the picture itself is set to stretch, when
  // it fills w by h.
  auto drawAt = [&](int x, int y) { p->Draw(c, TRect{x, y, x + w, y + h}); };
  switch (FPicturePosition) {
    case bpTopLeft: drawAt(0, 0); break;
    // The max pins a picture wider than the control to the left edge, so its right part is cut off
    // instead of its left.
    case bpTopRight: drawAt(std::max(0, W - w), 0); break;
    case bpBottomLeft: drawAt(0, std::max(0, H - h)); break;
    case bpBottomRight: drawAt(std::max(0, W - w), std::max(0, H - h)); break;
    // In a control 100 wide, a picture 41 wide starts at 59 / 2 = 29.
    case bpCenter: drawAt(std::max(0, W - w) / 2, std::max(0, H - h) / 2); break;
    case bpTiled:
      // A zero step would keep the loops below from ever ending.
      if (w <= 0 || h <= 0) break;
      for (int y = 0; y < H; y += h)
        for (int x = 0; x < W; x += w) drawAt(x, y);
      break;
    case bpStretched: {
      // Draw fills a rectangle only with the stretch flag on, so it is set for this one call and
      // the picture's own setting put back.
      const bool stretch = p->GetStretched();
      p->SetStretched(true);
      p->Draw(c, TRect{0, 0, W, H});
      p->SetStretched(stretch);
      break;
    }
  }
}
