/*
 * Keeps an encoded picture as raw bytes and turns them into pixels only when asked. Loading and
 * assigning fill FDataStream and set FIsEmpty; drawing, measuring and ToRawImage each call Decode
 * on those bytes and drop the image afterwards. FWidth and FHeight are a cache, refreshed by
 * GetImageSizes and by non-BMP drawing, so a route that does neither leaves the earlier size in
 * place.
 */
#include "foundation/GDIPicture.h"

#include <memory>
#include <new>

#include "platform/image/Resources.h"
#include "platform/vcl/Filer.h"
#include "platform/win/ComStream.h"

void TGDIPPicture::Publish(TClassBuilder<TGDIPPicture>& P) { P.Event("OnClear", &TGDIPPicture::OnClear); }

namespace {

// Releases a COM stream at the end of a scope.
struct TStreamRelease {
  IStream* Stream = nullptr;
  ~TStreamRelease() {
    if (Stream) Stream->Release();
  }
};

// The bytes as a GDI+ image, made from a stream on a movable memory block that holds a
// copy of them (the block goes with the stream); null when there is nothing to decode.
// A decoding failure is no error here: the image only keeps the failure status.
std::unique_ptr<TGPImage> Decode(bool isEmpty, const TMemoryStream& data) {
  if (isEmpty || data.Data().empty()) return nullptr;
  const auto& bytes = data.Data();
  const char* const kNoMemory = "Could not allocate memory for image";
  // The stream's Write takes a ULONG count, so a larger buffer is refused here with the same
  // exception as a failed allocation.
  HGLOBAL block = bytes.size() <= ULONG(-1) ? GlobalAlloc(GMEM_MOVEABLE, bytes.size()) : nullptr;
  if (!block) throw Exception(kNoMemory);
  TStreamRelease stream;
  // TRUE hands the block to the stream, which frees it on its last release. Without a stream the
  // block still belongs to this function, hence the GlobalFree in this branch alone.
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream.Stream)) || !stream.Stream) {
    GlobalFree(block);
    throw Exception(kNoMemory);
  }
  ULONG written = 0;
  // A short write counts as a failure too, as the decoder would otherwise get a truncated file.
  if (FAILED(stream.Stream->Write(bytes.data(), ULONG(bytes.size()), &written)) || written != bytes.size())
    throw Exception(kNoMemory);
  try {
    GpImage* native = nullptr;
    const Status status = GdipLoadImageFromStream(stream.Stream, &native);
    // Turned into bad_alloc so that GDI+ running out of memory and a failing new leave through the
    // same handler.
    if (status == OutOfMemory) throw std::bad_alloc();
    return std::unique_ptr<TGPImage>(new TGPImage(native, status));
  } catch (const std::bad_alloc&) {
    throw Exception(kNoMemory);
  }
}

bool IsBmp(const TMemoryStream& data) {
  const auto& d = data.Data();
  return d.size() >= 2 && d[0] == 'B' && d[1] == 'M';
}

// Changes ASCII letters only and keeps the length, so an offset found in the result also fits the
// original string.
std::string PictureAsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

}  // namespace

// With no bytes the old size stays and the answer is false, which is why Assign zeroes the size
// itself. Bytes that fail to decode still give an image object, so success is judged by its native
// handle.
bool TGDIPPicture::GetImageSizes() {
  std::unique_ptr<TGPImage> image = Decode(FIsEmpty, FDataStream);
  if (!image) return false;
  FWidth = int(image->GetWidth());
  FHeight = int(image->GetHeight());
  return image->GetNativeImage() != nullptr;
}

void TGDIPPicture::Draw(TCanvas* ACanvas, const TRect& R) {
  if (!ACanvas) return;
  std::unique_ptr<TGPImage> image = Decode(FIsEmpty, FDataStream);
  if (!image) return;
  // The signature test also sends a BMP that GDI+ could not decode to the framework's own reader.
  if (image->GetFormat() == ifBMP || (!image->GetNativeImage() && IsBmp(FDataStream))) {
    // BMP pictures go through the framework bitmap for its automatic transparency.
    TBitmap bitmap;
    TMemoryStream copy;
    const auto& bytes = FDataStream.Data();
    copy.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    // Writing left the position at the end of the copy, so it goes back to the start before the
    // bitmap reads it.
    copy.SetPosition(0);
    bitmap.LoadFromStream(copy);
    bitmap.SetTransparentMode(tmAuto);
    bitmap.SetTransparent(true);
    ACanvas->Draw(R.Left, R.Top, &bitmap);
    return;
  }
  TGPGraphics graphics(ACanvas->GetHandle());
  FWidth = int(image->GetWidth());
  FHeight = int(image->GetHeight());
  // GDI+ takes a width and a height here, not a right and bottom edge: R of 10, 20, 110, 70 draws
  // 100 by 50 at 10, 20.
  graphics.DrawImageRect(image.get(), R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}

void TGDIPPicture::DrawImage(TGPGraphics* Graphics, int X, int Y) {
  if (!Graphics) return;
  std::unique_ptr<TGPImage> image = Decode(FIsEmpty, FDataStream);
  if (image) Graphics->DrawImage(image.get(), X, Y);
}

void TGDIPPicture::Assign(TPersistent* Source) {
  if (Source && !dynamic_cast<TGDIPPicture*>(Source) && !dynamic_cast<TBitmap*>(Source) &&
      !dynamic_cast<TPicture*>(Source)) {
    // Unknown sources: the framework asks the source and raises when neither side knows
    // how; the picture stays as it is rather than losing its bytes.
    TGraphic::Assign(Source);
    return;
  }
  FIsEmpty = true;
  if (!Source) {
    FDataStream.Clear();
    Changed();
    if (OnClear) OnClear(this);
    return;
  }
  if (auto* picture = dynamic_cast<TGDIPPicture*>(Source)) {
    // Assigning the picture to itself skips the copy; its bytes are still there, and FIsEmpty is
    // worked out again from their size below.
    if (picture != this) {
      TMemoryStream copy;
      const auto& bytes = picture->FDataStream.Data();
      if (!bytes.empty()) copy.WriteBuffer(bytes.data(), int64_t(bytes.size()));
      FDataStream.LoadFromStream(copy);
    }
    FIsEmpty = FDataStream.Size() == 0;
    Changed();
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
    TMemoryStream image;
    // The bitmap is saved in its own file form, so the stored bytes can be decoded like those of a
    // loaded file.
    bitmap->SaveToStream(image);
    FDataStream.LoadFromStream(image);
    FIsEmpty = false;
    Changed();
  } else if (auto* holder = dynamic_cast<TPicture*>(Source)) {
    TGraphic* graphic = holder->GetGraphic();
    FDataStream.Clear();
    if (graphic && !graphic->GetEmpty()) {
      TMemoryStream image;
      graphic->SaveToStream(image);
      FDataStream.LoadFromStream(image);
      FIsEmpty = FDataStream.Size() == 0;
    }
    Changed();
  }
  if (!GetImageSizes()) FWidth = FHeight = 0;
}

void TGDIPPicture::LoadFromFile(const std::string& FileName) {
  try {
    FDataStream.LoadFromFile(FileName);
    FIsEmpty = false;
    if (OnClear) OnClear(this);
    GetImageSizes();
    Changed();
  } catch (...) {
    // A failure at any step, an exception from a handler included, ends as an empty picture with
    // size zero.
    FDataStream.Clear();
    FIsEmpty = true;
    FWidth = FHeight = 0;
  }
}

void TGDIPPicture::LoadFromStream(TStream& Stream) {
  FDataStream.LoadFromStream(Stream);
  FIsEmpty = false;
  GetImageSizes();
  Changed();
}

void TGDIPPicture::LoadFromStream(TStream* Stream) {
  if (Stream) LoadFromStream(*Stream);
}

void TGDIPPicture::SaveToStream(TStream& Stream) { FDataStream.SaveToStream(Stream); }

void TGDIPPicture::SaveToStream(TStream* Stream) {
  if (Stream) SaveToStream(*Stream);
}

void TGDIPPicture::ReadData(TStream& Stream) {
  FDataStream.LoadFromStream(Stream);
  FIsEmpty = false;
}

void TGDIPPicture::WriteData(TStream& Stream) { SaveToStream(Stream); }

// The last argument tells the filer whether there is anything to write, so an empty picture stores
// no Data.
void TGDIPPicture::DefineProperties(TFiler* Filer) {
  Filer->DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, !FIsEmpty);
}

void TGDIPPicture::LoadFromResourceName(const void*, const std::string& Name) {
  const std::optional<TBytesView> data = FindResourceData(RT_RCDATA, Name);
  if (!data) return;
  TMemoryStream stream;
  if (!data->empty()) stream.WriteBuffer(data->data(), int64_t(data->size()));
  LoadFromStream(stream);
}

void TGDIPPicture::LoadFromResourceID(const void*, int ResID) {
  const TBytesView data = GetResourceData(RT_RCDATA, ResID);
  TMemoryStream stream;
  if (!data.empty()) stream.WriteBuffer(data.data(), int64_t(data.size()));
  LoadFromStream(stream);
}

void TGDIPPicture::LoadFromURL(const std::string& URL) {
  const std::string upper = PictureAsciiUpper(URL);
  if (upper.rfind("RES://", 0) == 0) {
    if (URL.size() > 6) LoadFromResourceName(nullptr, URL.substr(6));
  } else if (upper.rfind("FILE://", 0) == 0) {
    if (URL.size() > 7) LoadFromFile(URL.substr(7));
  }
}

TRawImage TGDIPPicture::ToRawImage() const {
  std::unique_ptr<TGPImage> image = Decode(FIsEmpty, FDataStream);
  if (!image || !image->GetNativeImage()) return {};
  const int w = int(image->GetWidth()), h = int(image->GetHeight());
  if (w <= 0 || h <= 0) return {};
  TRawImage raw(w, h);
  GpRect rect{0, 0, w, h};
  BitmapData locked;
  // Asks GDI+ for 32-bit ARGB whatever the file's own format, so that a row can be copied as whole
  // 32-bit pixels.
  if (GdipBitmapLockBits(image->GetNativeImage(), &rect, ImageLockModeRead, PixelFormat32bppARGB, &locked) != Ok)
    return {};
  // Stride is a byte count and may be negative for bottom-up data, so the row offset is computed
  // in signed bytes before the cast to pixels.
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.Scan0) +
                                                            std::ptrdiff_t(y) * locked.Stride);
    std::copy(row, row + w, raw.Row(y));
  }
  GdipBitmapUnlockBits(image->GetNativeImage(), &locked);
  return raw;
}
