// Images and bitmaps: decoded through platform/image into premultiplied cairo surfaces
// (one per frame), with pixel access, locking, rotation, resolution, saving, image
// attributes (colour keys) and drawing.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusObjects.h"
#include "platform/rtl/FileRead.h"
#include "platform/image/BmpCodec.h"
#include "platform/image/GifCodec.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"
#include "platform/win/ComStream.h"
#include "platform/rtl/FileWrite.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Asks about the format an image reports, not about its pixels: frames are held as 32-bit
// premultiplied surfaces whatever the format. A false result makes the write paths force alpha to
// 255.
bool HasAlpha(PixelFormat f) { return (f & PixelFormatAlpha) != 0; }

// Writes the pixels straight into cairo's memory, so the surface is flushed before the access and
// marked dirty after it; without the second call cairo could go on using stale cached contents.
// Returns null if no surface can be made, and the caller owns the result.
cairo_surface_t* SurfaceFromRaw(const TRawImage& raw) {
  cairo_surface_t* s = NewImageSurface(raw.Width, raw.Height);
  if (!s) return nullptr;
  cairo_surface_flush(s);
  CopyToPremultiplied(raw, cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s));
  cairo_surface_mark_dirty(s);
  return s;
}

// The way back from SurfaceFromRaw, used for encoding. The flush finishes any pending cairo
// drawing so that the bytes read are current.
TRawImage RawFromSurface(cairo_surface_t* s) {
  cairo_surface_flush(s);
  return CopyFromPremultiplied(cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
                               cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s));
}

// The stride counts bytes, so the row offset is added to the byte pointer before the cast, and x
// is then added in whole pixels. The product is formed as ptrdiff_t so that tall, wide surfaces do
// not overflow int. Nothing is checked or flushed here: callers keep x and y inside the surface,
// flush before access and mark it dirty after writing.
std::uint32_t* Pixel(cairo_surface_t* s, int x, int y) {
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + std::ptrdiff_t(y) * cairo_image_surface_get_stride(s)) + x;
}

// Turns a stored pixel into a straight ARGB colour by dividing each channel by alpha, rounded to
// nearest. With alpha 128 a stored 100 gives (25500 + 64) / 128 = 199. A fully transparent pixel
// carries no colour and yields 0, which also avoids dividing by zero.
ARGB Unpremultiply(std::uint32_t p) {
  const unsigned a = p >> 24;
  if (a == 0) return 0;
  if (a == 255) return p;
  // The cap matters for pixels whose channel exceeds their alpha, which a caller can store through
  // the premultiplied formats: 200 at alpha 128 would give 398 and spill into the neighbouring
  // channel once shifted.
  auto ch = [&](int shift) { return std::min(255u, (((p >> shift) & 0xFF) * 255 + a / 2) / a) << shift; };
  return (a << 24) | ch(16) | ch(8) | ch(0);
}

// Scales each channel by alpha / 255, rounded. With alpha 128 a channel of 200 is stored as (25600
// + 127) / 255 = 100, which Unpremultiply reads back as 199, so partly transparent colours may
// shift slightly on a round trip. Alpha 0 stores 0 and loses the colour.
std::uint32_t Premultiply(ARGB c) {
  const unsigned a = c >> 24;
  if (a == 255) return c;
  auto ch = [&](int shift) { return ((((c >> shift) & 0xFF) * a + 127) / 255) << shift; };
  return (a << 24) | ch(16) | ch(8) | ch(0);
}

// An icon file: the largest image of its directory (PNG or icon DIB).
TRawImage DecodeIco(TBytesView data) {
  // The header takes 6 bytes, with the entry count little-endian in bytes 4 and 5, and each
  // directory entry takes 16. Three entries therefore need at least 54 bytes before the loop may
  // read them.
  if (data.size() < 6) RaiseInvalidImage("ICO", "no header");
  const int count = data[4] | (data[5] << 8);
  if (count <= 0 || data.size() < std::size_t(6 + 16 * count)) RaiseInvalidImage("ICO", "bad directory");
  int best = -1, bestArea = -1, bestBits = -1;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* e = data.data() + 6 + 16 * i;
    // Width and height are single bytes, so 256 cannot be written and is stored as 0.
    const int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256, bits = e[6] | (e[7] << 8);
    // The larger area wins, and the higher bit count decides between equal areas. Among 16x16 at
    // 32 bits, 32x32 at 4 and 32x32 at 32, the third is taken. On a full tie the earlier entry
    // stays. As bestArea starts at -1 and count is positive, some entry is always chosen.
    if (w * h > bestArea || (w * h == bestArea && bits > bestBits)) {
      best = i;
      bestArea = w * h;
      bestBits = bits;
    }
  }
  const std::uint8_t* e = data.data() + 6 + 16 * best;
  const std::uint32_t size = e[8] | (e[9] << 8) | (e[10] << 16) | (std::uint32_t(e[11]) << 24);
  const std::uint32_t offset = e[12] | (e[13] << 8) | (e[14] << 16) | (std::uint32_t(e[15]) << 24);
  // The size is compared with what remains after the offset rather than adding the two, since a
  // 32-bit sum could wrap around and pass.
  if (offset > data.size() || size > data.size() - offset) RaiseInvalidImage("ICO", "entry outside the file");
  const TBytesView entry = data.subspan(offset, size);
  // An entry holds either a complete PNG file or a bare DIB, told apart by the first two bytes of
  // the PNG signature.
  if (size >= 8 && entry[0] == 0x89 && entry[1] == 'P') return DecodePng(entry);
  return DecodeIconDib(entry);
}

// Picks the decoder from the leading bytes, never from a file name, then converts every decoded
// frame to a cairo surface. The result is handed out only when all of that has worked; until then
// *image stays null and the unique_ptr frees the image with the surfaces already added to it.
Status Decode(TBytesView data, GpImage** image) {
  *image = nullptr;
  // The signature tests below read up to four bytes without further length checks.
  if (data.size() < 4) return UnknownImageFormat;
  auto img = std::unique_ptr<GpImage>(new (std::nothrow) GpImage);
  if (!img) return OutOfMemory;
  std::vector<TRawImage> frames;
  const std::uint8_t* d = data.data();
  try {
    if (d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G') {
      frames.push_back(DecodePng(data));
      img->rawFormat = ImageFormatPNG;
      // The format set in each branch describes the source as callers expect to see it reported.
      // It also governs later writes: indexed formats refuse GdipBitmapSetPixel, and formats
      // without alpha are kept opaque.
      img->format = PixelFormat32bppARGB;
    } else if (d[0] == 0xFF && d[1] == 0xD8) {
      frames.push_back(DecodeJpeg(data));
      img->rawFormat = ImageFormatJPEG;
      img->format = PixelFormat24bppRGB;
    } else if (d[0] == 'G' && d[1] == 'I' && d[2] == 'F') {
      TAnimatedImage anim = DecodeGif(data);
      for (TImageFrame& f : anim.Frames) {
        // Delays are filled for GIFs alone, one per frame and in the same order, so delays[i]
        // belongs to frames[i].
        img->delays.push_back(f.DelayMs);
        frames.push_back(std::move(f.Image));
      }
      img->rawFormat = ImageFormatGIF;
      img->format = PixelFormat8bppIndexed;
    } else if (d[0] == 'B' && d[1] == 'M') {
      TBmpInfo info;
      frames.push_back(DecodeBmp(data, &info));
      img->rawFormat = ImageFormatBMP;
      switch (info.BitCount) {
        case 1: img->format = PixelFormat1bppIndexed; break;
        case 4: img->format = PixelFormat4bppIndexed; break;
        case 8: img->format = PixelFormat8bppIndexed; break;
        case 16: img->format = PixelFormat16bppRGB555; break;
        case 24: img->format = PixelFormat24bppRGB; break;
        // Reached for 32-bit files and any other depth, where the decoder's finding about alpha
        // decides which of the two 32-bit formats is reported.
        default: img->format = info.HasAlpha ? PixelFormat32bppARGB : PixelFormat32bppRGB; break;
      }
    } else if (d[0] == 0 && d[1] == 0 && (d[2] == 1 || d[2] == 2) && d[3] == 0) {
      frames.push_back(DecodeIco(data));
      img->rawFormat = ImageFormatIcon;
      img->format = PixelFormat32bppARGB;
    } else {
      return UnknownImageFormat;
    }
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (const std::exception&) {
    return GenericError;  // a known format with damaged contents
  }
  for (const TRawImage& raw : frames) {
    cairo_surface_t* s = SurfaceFromRaw(raw);
    if (!s) return OutOfMemory;
    img->frames.push_back(s);
  }
  // A decoder may return an animation with no frames; refusing it here means a loaded image has at
  // least one surface.
  if (img->frames.empty()) return GenericError;
  *image = img.release();
  return Ok;
}

// The most an image file or stream may hold; a stream that never ends is refused, not
// read forever.
constexpr std::size_t kMaxStreamBytes = std::size_t(MaxLoadedFileSize);

// Reads the whole file into bytes and translates the reader's result into a GDI+ status. A null
// name, or one that converts to an empty string, is an invalid parameter; a file above the limit
// reports OutOfMemory, just as an oversized stream does.
Status ReadFile(const char16_t* filename, std::vector<std::uint8_t>& bytes) {
  if (!filename) return InvalidParameter;
  const std::string name = Utf16ToUtf8(filename, -1);
  if (name.empty()) return InvalidParameter;
  // Never blocks on a FIFO or device and never reads more than an image stream may hold.
  switch (ReadFileBytes(name, bytes, kMaxStreamBytes)) {
    case TReadFileResult::Ok: return Ok;
    case TReadFileResult::NotFound: return FileNotFound;
    case TReadFileResult::AccessDenied: return AccessDenied;
    case TReadFileResult::TooLarge: return OutOfMemory;
    case TReadFileResult::NotRegular:
    case TReadFileResult::ReadFailed: break;
  }
  return Win32Error;
}


// The stream's bytes from its start (callers write an image and hand the stream over
// without rewinding, or build several images from one stream); a stream that cannot seek
// is read from where it stands. Nothing a stream does may escape as an exception.
Status ReadStream(IStream* stream, std::vector<std::uint8_t>& bytes) {
  try {
    // The result is deliberately not tested: if the seek fails, reading simply begins at the
    // current position.
    stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    STATSTG stat;
    // The reported size serves only to reserve memory once. It may be missing or wrong, so the
    // loop below counts the bytes that really arrive, and a size above the limit is not reserved.
    if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart <= kMaxStreamBytes)
      bytes.reserve(std::size_t(stat.cbSize.QuadPart));
    std::uint8_t chunk[65536];
    for (;;) {
      ULONG got = 0;
      const HRESULT hr = stream->Read(chunk, sizeof chunk, &got);
      // A stream claiming more bytes than the chunk holds would make the insert below read past
      // the array.
      if (FAILED(hr) || got > sizeof chunk) return Win32Error;
      // A successful read of zero bytes marks the end. Shorter reads than asked for are normal and
      // just continue the loop.
      if (got == 0) break;
      if (bytes.size() + got > kMaxStreamBytes) return OutOfMemory;
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return Ok;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (...) {
    return Win32Error;
  }
}

// Shared by the four stream entry points. *image is cleared as soon as the pointer is known to be
// good, so later failures leave null there. The bytes are copied out in full before decoding, so
// the image does not need the stream afterwards.
Status FromStream(IStream* stream, GpImage** image) {
  if (!image) return InvalidParameter;
  *image = nullptr;
  if (!stream) return InvalidParameter;
  if (!GdipIsStarted()) return GdiplusNotInitialized;
  std::vector<std::uint8_t> bytes;
  const Status s = ReadStream(stream, bytes);
  if (s != Ok) return s;
  return Decode(TBytesView(bytes.data(), bytes.size()), image);
}

// The image encoded by the encoder (PNG, BMP or JPEG with its quality parameter).
Status Encode(GpImage* image, const CLSID& encoder, const EncoderParameters* params, TByteBuffer& bytes) {
  try {
    // Only the surface returned by Surface() is encoded, so saving an animation writes a single
    // frame.
    const TRawImage raw = RawFromSurface(image->Surface());
    if (encoder == EncoderClsidPNG) {
      bytes = EncodePng(raw);
    } else if (encoder == EncoderClsidBMP) {
      // The alpha channel is written only when some pixel needs it, so an opaque image gives a
      // 24-bit file even if its reported format has alpha.
      bytes = EncodeBmp(raw, raw.HasTransparency() ? 32 : 24);
    } else if (encoder == EncoderClsidJPEG) {
      // Used when the caller passes no quality parameter. If several entries match, the last one
      // wins.
      int quality = 75;
      if (params)
        for (std::uint32_t i = 0; i < params->Count; ++i) {
          const EncoderParameter& p = params->Parameter[i];
          if (p.Guid == EncoderQuality && p.NumberOfValues >= 1 && p.Value)
            quality = std::clamp(int(*static_cast<const std::uint32_t*>(p.Value)), 0, 100);
        }
      // A requested quality of 0 is raised to 1, so the encoder receives 1 to 100.
      bytes = EncodeJpeg(raw, std::max(1, quality));
    } else {
      return UnknownImageFormat;  // no encoder for GIF, TIFF or others
    }
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (const std::exception&) {
    return GenericError;
  }
  return Ok;
}

// The usual guard of functions that touch pixels: it rejects null as well as an image without
// frames, for which there would be no surface to use.
bool IsBitmap(const GpImage* image) { return image && !image->frames.empty(); }

}  // namespace

// The image owns one reference to each surface in frames, so whoever replaces an entry must
// destroy the old one, as GdipImageRotateFlip does.
GpImage::~GpImage() {
  for (cairo_surface_t* s : frames) cairo_surface_destroy(s);
}

int GpImage::Width() const { return Surface() ? cairo_image_surface_get_width(Surface()) : 0; }
int GpImage::Height() const { return Surface() ? cairo_image_surface_get_height(Surface()) : 0; }

// A key set for bitmaps takes precedence over the default one; a disabled bitmap key falls back to
// the default. Null means no colour key applies. The pointer refers into this object and must not
// outlive it.
const GpImageAttributes::Key* GpImageAttributes::BitmapKey() const {
  if (keys[ColorAdjustTypeBitmap].enabled) return &keys[ColorAdjustTypeBitmap];
  if (keys[ColorAdjustTypeDefault].enabled) return &keys[ColorAdjustTypeDefault];
  return nullptr;
}

// ---- loading ------------------------------------------------------------------------------------

Status GdipLoadImageFromFile(const char16_t* filename, GpImage** image) {
  if (!image) return InvalidParameter;
  *image = nullptr;
  if (!filename) return InvalidParameter;
  if (!GdipIsStarted()) return GdiplusNotInitialized;
  std::vector<std::uint8_t> bytes;
  Status s = ReadFile(filename, bytes);
  if (s != Ok) return s;
  return Decode(TBytesView(bytes.data(), bytes.size()), image);
}

// The ICM variants apply no colour correction of their own: they take the same path and give the
// same pixels. GpBitmap and GpImage pointers are interchangeable here, so the bitmap loaders
// forward as well.
Status GdipLoadImageFromFileICM(const char16_t* filename, GpImage** image) { return GdipLoadImageFromFile(filename, image); }
Status GdipCreateBitmapFromFile(const char16_t* filename, GpBitmap** bitmap) { return GdipLoadImageFromFile(filename, bitmap); }
Status GdipCreateBitmapFromFileICM(const char16_t* filename, GpBitmap** bitmap) {
  return GdipLoadImageFromFile(filename, bitmap);
}

// The data is decoded before returning into surfaces of the image's own.
Status GdipLoadImageFromMemory(const void* data, std::size_t size, GpImage** image) {
  if (!image) return InvalidParameter;
  *image = nullptr;
  if (!data || size == 0) return InvalidParameter;
  if (!GdipIsStarted()) return GdiplusNotInitialized;
  return Decode(TBytesView(static_cast<const std::uint8_t*>(data), size), image);
}

Status GdipLoadImageFromStream(IStream* stream, GpImage** image) { return FromStream(stream, image); }
Status GdipLoadImageFromStreamICM(IStream* stream, GpImage** image) { return FromStream(stream, image); }
Status GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) { return FromStream(stream, bitmap); }
Status GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) { return FromStream(stream, bitmap); }

// Makes a one-frame image from the caller's pixels, or a blank one when scan0 is null. The pixels
// are converted to the premultiplied surface, so later changes to scan0 do not show in the bitmap
// and the other way round.
Status GdipCreateBitmapFromScan0(int width, int height, int stride, PixelFormat format, std::uint8_t* scan0,
                                 GpBitmap** bitmap) {
  if (!bitmap) return InvalidParameter;
  *bitmap = nullptr;
  if (width <= 0 || height <= 0) return InvalidParameter;
  int bpp = 0;
  switch (format) {
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB:
    case PixelFormat32bppRGB: bpp = 4; break;
    case PixelFormat24bppRGB: bpp = 3; break;
    default: return format == 0 ? InvalidParameter : NotImplemented;
  }
  // The stride may be negative for bottom-up pixels, with scan0 then pointing at the top row, so
  // its magnitude is tested. Ten pixels at 24 bits need at least 30 bytes. It is widened to 64
  // bits because the absolute value of the smallest int does not fit in an int. Without scan0 the
  // stride is ignored.
  if (scan0 && (stride == 0 || std::abs(std::int64_t(stride)) < std::int64_t(width) * bpp)) return InvalidParameter;
  // Limits a bitmap to 268,435,456 pixels, which is 1 GiB at four bytes each. The product is
  // formed in 64 bits so that it cannot overflow before the test.
  if (std::int64_t(width) * height > std::int64_t(1) << 28) return OutOfMemory;
  if (!GdipIsStarted()) return GdiplusNotInitialized;
  auto img = std::unique_ptr<GpImage>(new (std::nothrow) GpImage);
  if (!img) return OutOfMemory;
  cairo_surface_t* s = NewImageSurface(width, height);
  if (!s) return OutOfMemory;
  img->frames.push_back(s);
  img->format = format;
  img->rawFormat = ImageFormatMemoryBMP;
  cairo_surface_flush(s);
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = Pixel(s, 0, y);
    if (!scan0) {
      // New pixels: transparent black, or opaque black where the format has no alpha.
      std::fill(row, row + width, HasAlpha(format) ? 0u : 0xFF000000u);
      continue;
    }
    const std::uint8_t* src = scan0 + std::ptrdiff_t(y) * stride;  // the pixels are copied
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = src + x * bpp;
      // Source bytes lie in the order blue, green, red and, with four bytes, alpha.
      const ARGB c = bpp == 3 ? (0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0])
                              : (std::uint32_t(p[3]) << 24 | (p[2] << 16) | (p[1] << 8) | p[0]);
      // Premultiplied input is stored unchanged and straight alpha is multiplied in. For the
      // formats without alpha the fourth byte is ignored and the pixel made opaque.
      row[x] = format == PixelFormat32bppPARGB ? c
               : format == PixelFormat32bppARGB ? Premultiply(c)
                                                 : (c | 0xFF000000u);
    }
  }
  cairo_surface_mark_dirty(s);
  *bitmap = img.release();
  return Ok;
}

// Makes a deep copy with new surfaces for every frame, so the two images can be changed and
// disposed of independently. The lock state and the count of graphics are not carried over, since
// they concern the original alone.
Status GdipCloneImage(GpImage* image, GpImage** clone) {
  if (!image || !clone) return InvalidParameter;
  *clone = nullptr;
  auto img = std::unique_ptr<GpImage>(new (std::nothrow) GpImage);
  if (!img) return OutOfMemory;
  for (cairo_surface_t* f : image->frames) {
    cairo_surface_t* s = NewImageSurface(cairo_image_surface_get_width(f), cairo_image_surface_get_height(f));
    if (!s) return OutOfMemory;
    cairo_t* cr = cairo_create(s);
    cairo_set_source_surface(cr, f, 0, 0);
    // The source operator replaces the target, alpha included, instead of blending onto it, so the
    // premultiplied pixels arrive as they are.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    img->frames.push_back(s);
  }
  img->delays = image->delays;
  img->activeFrame = image->activeFrame;
  img->format = image->format;
  img->rawFormat = image->rawFormat;
  img->dpiX = image->dpiX;
  img->dpiY = image->dpiY;
  *clone = img.release();
  return Ok;
}

Status GdipDisposeImage(GpImage* image) {
  if (!image) return InvalidParameter;
  if (image->graphicsCount > 0) return ObjectBusy;  // a graphics still draws on it
  delete image;
  return Ok;
}

// The image is encoded in memory first and the output file is opened only after that has
// succeeded, so an unknown encoder or a failed encoding never touches the file.
Status GdipSaveImageToFile(GpImage* image, const char16_t* filename, const CLSID* encoder,
                           const EncoderParameters* params) {
  if (!IsBitmap(image) || !filename || !encoder) return InvalidParameter;
  if (image->locked) return WrongState;
  const std::string name = Utf16ToUtf8(filename, -1);
  if (name.empty()) return InvalidParameter;
  TByteBuffer bytes;
  const Status encoded = Encode(image, *encoder, params, bytes);
  if (encoded != Ok) return encoded;
  try {
    TSafeFileWrite out(name);
    out.Write(bytes.data(), bytes.size());
    return out.Commit() ? Ok : Win32Error;
  } catch (const EFCreateError&) {
    return errno == EACCES ? AccessDenied : Win32Error;
  }
}

Status GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* encoder, const EncoderParameters* params) {
  if (!IsBitmap(image) || !stream || !encoder) return InvalidParameter;
  if (image->locked) return WrongState;
  TByteBuffer bytes;
  const Status encoded = Encode(image, *encoder, params, bytes);
  if (encoded != Ok) return encoded;
  try {
    std::size_t done = 0;
    while (done < bytes.size()) {
      // ULONG is 32 bits wide while the buffer size may be larger, so at most 1 GiB is offered per
      // call.
      const ULONG want = ULONG(std::min<std::size_t>(bytes.size() - done, std::size_t(1) << 30));
      ULONG put = 0;
      const HRESULT hr = stream->Write(bytes.data() + done, want, &put);
      // A successful write may take fewer bytes than offered; the loop then continues from there.
      // Zero progress is an error, as it would otherwise loop forever.
      if (FAILED(hr) || put == 0 || put > want) return Win32Error;  // a full or failing stream
      done += put;
    }
  } catch (...) {
    return Win32Error;
  }
  return Ok;
}

// ---- properties -----------------------------------------------------------------------------------

Status GdipGetImageWidth(GpImage* image, unsigned* width) {
  if (!image || !width) return InvalidParameter;
  *width = unsigned(image->Width());
  return Ok;
}

Status GdipGetImageHeight(GpImage* image, unsigned* height) {
  if (!image || !height) return InvalidParameter;
  *height = unsigned(image->Height());
  return Ok;
}

Status GdipGetImageDimension(GpImage* image, REAL* width, REAL* height) {
  if (!image || !width || !height) return InvalidParameter;
  *width = REAL(image->Width());
  *height = REAL(image->Height());
  return Ok;
}

Status GdipGetImageBounds(GpImage* image, GpRectF* rect, GpUnit* unit) {
  if (!image || !rect || !unit) return InvalidParameter;
  *rect = GpRectF{0, 0, REAL(image->Width()), REAL(image->Height())};
  *unit = UnitPixel;
  return Ok;
}

Status GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution) {
  if (!image || !resolution) return InvalidParameter;
  *resolution = image->dpiX;
  return Ok;
}

Status GdipGetImageVerticalResolution(GpImage* image, REAL* resolution) {
  if (!image || !resolution) return InvalidParameter;
  *resolution = image->dpiY;
  return Ok;
}

// Changes only the stored resolution, not the pixels. Rejecting zero and negative values matters
// because GdipDrawImage divides by them.
Status GdipBitmapSetResolution(GpBitmap* bitmap, REAL xdpi, REAL ydpi) {
  if (!IsBitmap(bitmap) || !ValidFloat(xdpi) || !ValidFloat(ydpi) || xdpi <= 0 || ydpi <= 0) return InvalidParameter;
  bitmap->dpiX = xdpi;
  bitmap->dpiY = ydpi;
  return Ok;
}

Status GdipGetImageRawFormat(GpImage* image, GUID* format) {
  if (!image || !format) return InvalidParameter;
  *format = image->rawFormat;
  return Ok;
}

Status GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
  if (!image || !format) return InvalidParameter;
  *format = image->format;
  return Ok;
}

Status GdipGetImageType(GpImage* image, ImageType* type) {
  if (!image || !type) return InvalidParameter;
  *type = ImageTypeBitmap;
  return Ok;
}

Status GdipImageGetFrameDimensionsCount(GpImage* image, unsigned* count) {
  if (!image || !count) return InvalidParameter;
  *count = 1;
  return Ok;
}

Status GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensions, unsigned count) {
  if (!image || !dimensions || count < 1) return InvalidParameter;
  // GIF frames are listed along time and those of other formats as pages. The frame count and
  // frame selection functions apply the same rule and refuse the other dimension: a GIF with 5
  // frames reports 5 for time and InvalidParameter for page.
  dimensions[0] = image->rawFormat == ImageFormatGIF ? FrameDimensionTime : FrameDimensionPage;
  return Ok;
}

Status GdipImageGetFrameCount(GpImage* image, const GUID* dimension, unsigned* count) {
  if (!image || !dimension || !count) return InvalidParameter;
  const GUID own = image->rawFormat == ImageFormatGIF ? FrameDimensionTime : FrameDimensionPage;
  if (!(*dimension == own)) return InvalidParameter;
  *count = unsigned(image->frames.size());
  return Ok;
}

Status GdipImageSelectActiveFrame(GpImage* image, const GUID* dimension, unsigned index) {
  if (!image || !dimension) return InvalidParameter;
  const GUID own = image->rawFormat == ImageFormatGIF ? FrameDimensionTime : FrameDimensionPage;
  if (!(*dimension == own) || index >= image->frames.size()) return InvalidParameter;
  // GdipBitmapUnlockBits asks for the surface again instead of remembering the locked one, so the
  // active frame must not change in between.
  if (image->locked) return WrongState;
  image->activeFrame = int(index);
  return Ok;
}

// ---- pixels ---------------------------------------------------------------------------------------

Status GdipBitmapGetPixel(GpBitmap* bitmap, int x, int y, ARGB* color) {
  if (!IsBitmap(bitmap) || !color) return InvalidParameter;
  if (x < 0 || y < 0 || x >= bitmap->Width() || y >= bitmap->Height()) return InvalidParameter;
  if (bitmap->locked) return WrongState;
  cairo_surface_flush(bitmap->Surface());
  *color = Unpremultiply(*Pixel(bitmap->Surface(), x, y));
  return Ok;
}

Status GdipBitmapSetPixel(GpBitmap* bitmap, int x, int y, ARGB color) {
  if (!IsBitmap(bitmap)) return InvalidParameter;
  if (x < 0 || y < 0 || x >= bitmap->Width() || y >= bitmap->Height()) return InvalidParameter;
  if (bitmap->locked) return WrongState;
  if (bitmap->format & PixelFormatIndexed) return InvalidParameter;  // as GDI+: no direct writes to palettes
  // Keeps pixels of formats without alpha opaque: 0x80FF0000 is stored as 0xFFFF0000 in a 24-bit
  // bitmap, but as 0x80800000 in a 32-bit ARGB one.
  if (!HasAlpha(bitmap->format)) color |= 0xFF000000u;
  cairo_surface_flush(bitmap->Surface());
  *Pixel(bitmap->Surface(), x, y) = Premultiply(color);
  cairo_surface_mark_dirty_rectangle(bitmap->Surface(), x, y, 1, 1);
  return Ok;
}

// Hands out a converted copy of the rectangle, not the surface's memory, so changes reach the
// bitmap only when GdipBitmapUnlockBits copies them back. One lock can be held at a time. The lock
// is recorded after everything that can fail, so an error leaves the bitmap unlocked.
Status GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, unsigned flags, PixelFormat format,
                          BitmapData* data) {
  if (!IsBitmap(bitmap) || !data) return InvalidParameter;
  if (!(flags & (ImageLockModeRead | ImageLockModeWrite))) return InvalidParameter;
  const GpRect r = rect ? *rect : GpRect{0, 0, bitmap->Width(), bitmap->Height()};
  if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.X + r.Width > bitmap->Width() ||
      r.Y + r.Height > bitmap->Height())
    return InvalidParameter;
  int bpp;
  switch (format) {
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB:
    case PixelFormat32bppRGB: bpp = 4; break;
    case PixelFormat24bppRGB: bpp = 3; break;
    default: return NotImplemented;
  }
  if (bitmap->locked) return WrongState;
  const bool user = (flags & ImageLockModeUserInputBuf) != 0;
  // Rows of the bitmap's own buffer are padded to a multiple of four bytes: 5 pixels at 24 bits
  // take 15 bytes and get a stride of 16.
  int stride = (r.Width * bpp + 3) & ~3;
  std::uint8_t* buffer;
  if (user) {
    // With a caller's buffer, Scan0 and Stride are inputs and must be set before the call. A
    // negative stride is accepted for bottom-up rows.
    if (!data->Scan0 || std::abs(data->Stride) < r.Width * bpp) return InvalidParameter;
    stride = data->Stride;
    buffer = static_cast<std::uint8_t*>(data->Scan0);
  } else {
    try {
      // The buffer starts zeroed. For a write-only lock it is not loaded with the present pixels,
      // yet unlocking writes back the whole rectangle, so the caller has to fill every pixel of
      // it.
      bitmap->lockBuffer.assign(std::size_t(stride) * std::size_t(r.Height), 0);
    } catch (const std::bad_alloc&) {
      return OutOfMemory;
    }
    buffer = bitmap->lockBuffer.data();
  }
  if (flags & ImageLockModeRead) {
    cairo_surface_flush(bitmap->Surface());
    for (int y = 0; y < r.Height; ++y) {
      std::uint8_t* out = buffer + std::ptrdiff_t(y) * stride;
      const std::uint32_t* in = Pixel(bitmap->Surface(), r.X, r.Y + y);
      for (int x = 0; x < r.Width; ++x) {
        // The surface is already premultiplied, so that format needs no conversion; the others get
        // straight colour.
        const std::uint32_t c = format == PixelFormat32bppPARGB ? in[x] : Unpremultiply(in[x]);
        out[x * bpp + 0] = std::uint8_t(c);
        out[x * bpp + 1] = std::uint8_t(c >> 8);
        out[x * bpp + 2] = std::uint8_t(c >> 16);
        if (bpp == 4) out[x * bpp + 3] = format == PixelFormat32bppRGB ? 0xFF : std::uint8_t(c >> 24);
      }
    }
  }
  bitmap->locked = true;
  bitmap->lockRect = r;
  bitmap->lockMode = int(flags);
  bitmap->lockFormat = format;
  data->Width = unsigned(r.Width);
  data->Height = unsigned(r.Height);
  data->Stride = stride;
  data->PixelFormat = format;
  data->Scan0 = buffer;
  return Ok;
}

// Writes back if the lock asked for it, then releases it. Rectangle and format come from the
// stored lock, but Scan0 and Stride from data, so the caller must pass the values the lock filled
// in. After a read-only lock, changes to the buffer are dropped.
Status GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data) {
  if (!IsBitmap(bitmap) || !data) return InvalidParameter;
  if (!bitmap->locked) return WrongState;
  if ((bitmap->lockMode & ImageLockModeWrite) && data->Scan0) {
    const GpRect& r = bitmap->lockRect;
    const int bpp = bitmap->lockFormat == PixelFormat24bppRGB ? 3 : 4;
    cairo_surface_flush(bitmap->Surface());
    for (int y = 0; y < r.Height; ++y) {
      const std::uint8_t* in = static_cast<const std::uint8_t*>(data->Scan0) + std::ptrdiff_t(y) * data->Stride;
      std::uint32_t* out = Pixel(bitmap->Surface(), r.X, r.Y + y);
      for (int x = 0; x < r.Width; ++x) {
        const std::uint8_t* p = in + x * bpp;
        ARGB c = (ARGB(p[2]) << 16) | (ARGB(p[1]) << 8) | p[0];
        // Alpha from the buffer counts only if both the lock format and the bitmap have it;
        // otherwise the pixel is made opaque.
        c |= (bpp == 4 && bitmap->lockFormat != PixelFormat32bppRGB && HasAlpha(bitmap->format)) ? ARGB(p[3]) << 24
                                                                                                  : 0xFF000000u;
        out[x] = bitmap->lockFormat == PixelFormat32bppPARGB ? c : Premultiply(c);
      }
    }
    cairo_surface_mark_dirty(bitmap->Surface());
  }
  bitmap->locked = false;
  bitmap->lockBuffer.clear();
  // clear alone would keep the memory allocated; this asks for it to be given back. The Scan0 of a
  // lock without a caller's buffer is invalid from here on.
  bitmap->lockBuffer.shrink_to_fit();
  return Ok;
}

Status GdipImageRotateFlip(GpImage* image, RotateFlipType type) {
  if (!IsBitmap(image) || type < RotateNoneFlipNone || type > Rotate270FlipX) return InvalidParameter;
  if (image->locked) return WrongState;
  if (type == RotateNoneFlipNone) return Ok;
  // The low two bits of the type hold the quarter turns and bit 2 the horizontal flip: type 5 is
  // one quarter turn followed by a flip.
  const int rotate = type & 3;  // quarter turns clockwise
  const bool flipX = (type & 4) != 0;
  for (cairo_surface_t*& f : image->frames) {
    const int w = cairo_image_surface_get_width(f), h = cairo_image_surface_get_height(f);
    // An odd number of quarter turns swaps width and height.
    const int nw = (rotate & 1) ? h : w, nh = (rotate & 1) ? w : h;
    cairo_surface_t* s = NewImageSurface(nw, nh);
    if (!s) return OutOfMemory;
    cairo_surface_flush(f);
    for (int y = 0; y < nh; ++y) {
      std::uint32_t* out = Pixel(s, 0, y);
      for (int x = 0; x < nw; ++x) {
        // Destination (x, y) after rotating, then flipping horizontally.
        const int fx = flipX ? nw - 1 - x : x;
        int sx, sy;
        // Works backwards, finding for each destination pixel the source pixel it comes from, so
        // none is left unset. Turning a 3x2 image once gives 2x3, and destination (0, 0) takes
        // source (0, 1): the bottom left corner moves to the top left.
        switch (rotate) {
          case 1: sx = y; sy = h - 1 - fx; break;
          case 2: sx = w - 1 - fx; sy = h - 1 - y; break;
          case 3: sx = w - 1 - y; sy = fx; break;
          default: sx = fx; sy = y; break;
        }
        out[x] = *Pixel(f, sx, sy);
      }
    }
    cairo_surface_mark_dirty(s);
    cairo_surface_destroy(f);
    f = s;
  }
  // The resolutions follow their axes, so a turned image keeps its natural size with the sides
  // exchanged.
  if (rotate & 1) std::swap(image->dpiX, image->dpiY);
  return Ok;
}

// ---- attributes ----------------------------------------------------------------------------------

Status GdipCreateImageAttributes(GpImageAttributes** attributes) {
  if (!attributes) return InvalidParameter;
  *attributes = nullptr;
  if (!GdipIsStarted()) return GdiplusNotInitialized;
  *attributes = new (std::nothrow) GpImageAttributes;
  return *attributes ? Ok : OutOfMemory;
}

Status GdipCloneImageAttributes(const GpImageAttributes* attributes, GpImageAttributes** clone) {
  if (!attributes || !clone) return InvalidParameter;
  *clone = new (std::nothrow) GpImageAttributes(*attributes);
  return *clone ? Ok : OutOfMemory;
}

Status GdipDisposeImageAttributes(GpImageAttributes* attributes) {
  if (!attributes) return InvalidParameter;
  delete attributes;
  return Ok;
}

// Each adjust type has its own key, and setting it again replaces the former one. The bounds are
// stored as given; if a low channel exceeds its high one, no pixel can match.
Status GdipSetImageAttributesColorKeys(GpImageAttributes* attributes, ColorAdjustType type, BOOL enableFlag,
                                       ARGB colorLow, ARGB colorHigh) {
  if (!attributes || type < ColorAdjustTypeDefault || type >= ColorAdjustTypeCount) return InvalidParameter;
  attributes->keys[type] = GpImageAttributes::Key{enableFlag != 0, colorLow, colorHigh};
  return Ok;
}

// ---- drawing ---------------------------------------------------------------------------------------

Status GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty, REAL dstwidth, REAL dstheight,
                             REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight, GpUnit srcUnit,
                             const GpImageAttributes* attributes, DrawImageAbort callback, void* callbackData) {
  if (!graphics || !IsBitmap(image)) return InvalidParameter;
  for (double v : {dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight})
    if (!ValidFloat(v)) return InvalidParameter;
  if (srcUnit != UnitPixel) return NotImplemented;
  if (image->locked) return WrongState;
  // An empty rectangle draws nothing and counts as success; it also keeps the divisions by the
  // destination size below away from zero. Negative sizes pass and mirror the image.
  if (dstwidth == 0 || dstheight == 0 || srcwidth == 0 || srcheight == 0) return Ok;
  // The callback is asked once, before any drawing; a true result cancels the call.
  if (callback && callback(callbackData)) return Aborted;

  cairo_surface_t* src = image->Surface();
  cairo_surface_t* keyed = nullptr;
  const GpImageAttributes::Key* key = attributes ? attributes->BitmapKey() : nullptr;
  if (key) {
    // Pixels whose red, green and blue all lie within the key range become transparent.
    const int w = image->Width(), h = image->Height();
    keyed = NewImageSurface(w, h);
    if (!keyed) return OutOfMemory;
    cairo_surface_flush(src);
    cairo_surface_flush(keyed);
    for (int y = 0; y < h; ++y) {
      const std::uint32_t* in = Pixel(src, 0, y);
      std::uint32_t* out = Pixel(keyed, 0, y);
      for (int x = 0; x < w; ++x) {
        // The key is compared with straight colours, because premultiplied channels of a half
        // transparent pixel would be darker than the colour the caller named. The alpha of the key
        // bounds plays no part.
        const ARGB c = Unpremultiply(in[x]);
        bool inside = true;
        for (int shift = 0; shift < 24 && inside; shift += 8) {
          const unsigned v = (c >> shift) & 0xFF;
          inside = v >= ((key->low >> shift) & 0xFF) && v <= ((key->high >> shift) & 0xFF);
        }
        out[x] = inside ? 0 : in[x];
      }
    }
    cairo_surface_mark_dirty(keyed);
    // Drawing goes on from the keyed copy, so the image itself keeps its pixels.
    src = keyed;
  }
  Status s = GraphicsDraw(graphics, true, [&](cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_for_surface(src);
    // Pattern space (source pixels) from user space (destination rectangle).
    cairo_matrix_t m;
    // Cairo's pattern matrix maps destination to source, the inverse of the drawing direction.
    // Drawing a 100x50 source at (10, 20) with size 200x100 gives a scale of 0.5 and offsets of -5
    // and -10, so x = 10 maps to 0 and x = 210 to 100.
    cairo_matrix_init(&m, srcwidth / dstwidth, 0, 0, srcheight / dstheight, srcx - dstx * srcwidth / dstwidth,
                      srcy - dsty * srcheight / dstheight);
    cairo_pattern_set_matrix(p, &m);
    // Repeats the edge pixels outward. Without it the smoothing filters would mix in transparency
    // at the image's border and give an enlarged picture soft edges.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    switch (graphics->interpolation) {
      case InterpolationModeNearestNeighbor: cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST); break;
      case InterpolationModeHighQualityBicubic:
      case InterpolationModeHighQualityBilinear:
      case InterpolationModeBicubic: cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD); break;
      default: cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR); break;
    }
    cairo_set_source(cr, p);
    // cairo_set_source holds its own reference, so this releases only the local one and the
    // pattern stays usable for the fill.
    cairo_pattern_destroy(p);
    cairo_rectangle(cr, dstx, dsty, dstwidth, dstheight);
    cairo_fill(cr);
    return Ok;
  });
  // The keyed copy is needed until the drawing is over, and it is released whether that succeeded
  // or not.
  if (keyed) cairo_surface_destroy(keyed);
  return s;
}

Status GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, int dstx, int dsty, int dstwidth, int dstheight,
                              int srcx, int srcy, int srcwidth, int srcheight, GpUnit srcUnit,
                              const GpImageAttributes* attributes, DrawImageAbort callback, void* callbackData) {
  return GdipDrawImageRectRect(graphics, image, REAL(dstx), REAL(dsty), REAL(dstwidth), REAL(dstheight), REAL(srcx),
                               REAL(srcy), REAL(srcwidth), REAL(srcheight), srcUnit, attributes, callback, callbackData);
}

Status GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height) {
  // Tested here as well, since the image's size is read before the call below could reject it.
  if (!graphics || !IsBitmap(image)) return InvalidParameter;
  return GdipDrawImageRectRect(graphics, image, x, y, width, height, 0, 0, REAL(image->Width()), REAL(image->Height()),
                               UnitPixel, nullptr, nullptr, nullptr);
}

Status GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, int x, int y, int width, int height) {
  return GdipDrawImageRect(graphics, image, REAL(x), REAL(y), REAL(width), REAL(height));
}

Status GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y) {
  if (!graphics || !IsBitmap(image)) return InvalidParameter;
  // The natural size follows the image's resolution, as in GDI+ (96 DPI draws 1:1).
  return GdipDrawImageRect(graphics, image, x, y, REAL(image->Width() * 96.0 / image->dpiX),
                           REAL(image->Height() * 96.0 / image->dpiY));
}

Status GdipDrawImageI(GpGraphics* graphics, GpImage* image, int x, int y) {
  return GdipDrawImage(graphics, image, REAL(x), REAL(y));
}
