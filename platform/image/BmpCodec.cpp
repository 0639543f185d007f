#include "platform/image/BmpCodec.h"

#include "platform/image/ByteReader.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <bit>

namespace {

enum class TDibKind { File, Packed, Icon };

struct TChannel {
  std::uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;
  void Set(std::uint32_t mask) {
    Mask = mask;
    Shift = mask ? std::countr_zero(mask) : 0;
    Bits = mask ? std::popcount(mask >> Shift) : 0;
    if (Bits > 8) {  // keep the top eight bits of a wide channel
      Shift += Bits - 8;
      Bits = 8;
    }
  }
  std::uint8_t Get(std::uint32_t v) const {
    if (!Mask) return 0;
    std::uint32_t c = (v & Mask) >> Shift & ((1u << Bits) - 1);
    // Scale to 0..255 by bit replication.
    std::uint32_t r = 0;
    for (int filled = 0; filled < 8; filled += Bits) r = (r << Bits) | c;
    return std::uint8_t(r >> (((8 + Bits - 1) / Bits) * Bits - 8));
  }
};

std::uint32_t PaletteColor(const std::vector<std::uint32_t>& palette, unsigned index) {
  return index < palette.size() ? palette[index] : 0xFF000000u;
}

void DecodeRle(TByteReader& in, TRawImage& image, const std::vector<std::uint32_t>& palette,
               bool rle4) {
  const int w = image.Width, h = image.Height;
  int x = 0, y = 0;  // y counts rows from the bottom
  auto put = [&](unsigned index) {
    if (x < w && y < h) image.At(x, h - 1 - y) = PaletteColor(palette, index);
    ++x;
  };
  for (;;) {
    if (in.Remaining() < 2) {
      if (y >= h) return;  // every row written; the end marker is missing, nothing more
      in.Truncated();
    }
    unsigned count = in.U8(), value = in.U8();
    if (count > 0) {
      for (unsigned i = 0; i < count; ++i) put(rle4 ? ((i & 1) ? (value & 15) : (value >> 4)) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return;
    } else if (value == 2) {  // delta
      x += in.U8();
      y += in.U8();
    } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
      unsigned bytes = rle4 ? (value + 1) / 2 : value;
      TBytesView run = in.Bytes(bytes);
      for (unsigned i = 0; i < value; ++i)
        put(rle4 ? ((i & 1) ? (run[i / 2] & 15) : (run[i / 2] >> 4)) : run[i]);
      if (bytes & 1) in.Skip(1);
    }
    if (y > h) return;  // past the top: nothing more can show
  }
}

// The fields of a DIB's headers that decide how its pixels read.
struct TDibHeader {
  std::size_t DibStart = 0;     // where the DIB header starts (after a file header)
  std::uint32_t BitsOffset = 0;  // the file header's offset of the pixels
  std::uint32_t Size = 0;
  std::int64_t Width = 0, Height = 0;
  int BitCount = 0;
  std::uint32_t Compression = BmpRgb, ColorsUsed = 0;
  bool Core = false;  // the OS/2 1.x header: three-byte colour table entries
};

// The file header (for a file) and the DIB header.
TDibHeader ReadHeader(TByteReader& in, TDibKind kind) {
  TDibHeader hdr;
  if (kind == TDibKind::File) {
    if (in.U8() != 'B' || in.U8() != 'M') in.Invalid("bad signature");
    in.Skip(8);
    hdr.BitsOffset = in.U32();
    hdr.DibStart = 14;
  }
  hdr.Size = in.U32();
  hdr.Core = hdr.Size == 12;
  if (hdr.Core) {
    hdr.Width = in.U16();
    hdr.Height = std::int16_t(in.U16());
    in.U16();
    hdr.BitCount = in.U16();
  } else if (hdr.Size >= 40 && hdr.Size <= 4096) {
    hdr.Width = in.I32();
    hdr.Height = in.I32();
    in.U16();  // planes
    hdr.BitCount = in.U16();
    hdr.Compression = in.U32();
    in.Skip(12);  // image size, resolution
    hdr.ColorsUsed = in.U32();
    in.U32();
  } else {
    in.Invalid("unknown header size " + std::to_string(hdr.Size));
  }
  return hdr;
}

struct TChannels {
  TChannel Red, Green, Blue, Alpha;
  std::uint32_t Argb(std::uint32_t v) const {
    return MakeArgb(Alpha.Mask ? Alpha.Get(v) : 255, Red.Get(v), Green.Get(v), Blue.Get(v));
  }
};

// The channel masks of a 16- or 32-bit picture (bit fields, or 5-5-5 for plain 16 bits),
// with the compression and bit count checked; the bit-field compressions become
// BmpBitFields. Gives where the colour table starts.
std::size_t ReadChannels(TByteReader& in, TDibHeader& hdr, TChannels& ch) {
  std::size_t afterHeader = hdr.DibStart + hdr.Size;
  if (hdr.Compression == BmpBitFields || hdr.Compression == BmpAlphaBitFields) {
    if (hdr.BitCount != 16 && hdr.BitCount != 32) in.Invalid("bit fields need 16 or 32 bits");
    if (hdr.Size >= 52) {
      in.Seek(hdr.DibStart + 40);
    } else {
      in.Seek(afterHeader);
      afterHeader += hdr.Compression == BmpAlphaBitFields ? 16 : 12;
    }
    ch.Red.Set(in.U32());
    ch.Green.Set(in.U32());
    ch.Blue.Set(in.U32());
    if (hdr.Size >= 56 || hdr.Compression == BmpAlphaBitFields) ch.Alpha.Set(in.U32());
    hdr.Compression = BmpBitFields;
  } else if (hdr.BitCount == 16) {
    ch.Red.Set(0x7C00);
    ch.Green.Set(0x03E0);
    ch.Blue.Set(0x001F);
  }
  if (hdr.Compression == BmpJpeg || hdr.Compression == BmpPng) in.Invalid("embedded JPEG/PNG bitmaps are not supported");
  if (hdr.Compression > BmpBitFields) in.Invalid("unknown compression " + std::to_string(hdr.Compression));
  if ((hdr.Compression == BmpRle8 && hdr.BitCount != 8) || (hdr.Compression == BmpRle4 && hdr.BitCount != 4))
    in.Invalid("compression does not match the bit count");
  switch (hdr.BitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: in.Invalid("unsupported bit count " + std::to_string(hdr.BitCount));
  }
  return afterHeader;
}

// The colour table of a picture of 8 bits or fewer (empty for more), leaving the reader
// after the whole table the header announces.
std::vector<std::uint32_t> ReadPalette(TByteReader& in, const TDibHeader& hdr, std::size_t afterHeader) {
  std::vector<std::uint32_t> palette;
  in.Seek(afterHeader);
  if (hdr.BitCount <= 8) {
    std::uint32_t entries = 1u << hdr.BitCount;
    if (hdr.ColorsUsed > 0 && hdr.ColorsUsed < entries) entries = hdr.ColorsUsed;
    palette.reserve(entries);
    for (std::uint32_t i = 0; i < entries; ++i) {
      std::uint8_t b = in.U8(), g = in.U8(), r = in.U8();
      if (!hdr.Core) in.U8();
      palette.push_back(MakeArgb(255, r, g, b));
    }
    // A larger table than the bit count can address is skipped over.
    if (hdr.ColorsUsed > entries && hdr.ColorsUsed <= 65536)
      in.Skip(std::size_t(hdr.ColorsUsed - entries) * (hdr.Core ? 3 : 4));
  } else if (hdr.ColorsUsed > 0 && hdr.ColorsUsed <= 65536) {
    in.Skip(std::size_t(hdr.ColorsUsed) * 4);  // optional table of a true-colour packed DIB
  }
  return palette;
}

// One row of uncompressed pixels; AnyAlpha is set when a 32-bit pixel has a nonzero alpha byte.
void DecodeRow(const std::uint8_t* src, std::uint32_t* dst, int w, const TDibHeader& hdr,
               const std::vector<std::uint32_t>& palette, const TChannels& ch, bool& anyAlpha) {
  switch (hdr.BitCount) {
    case 1:
      for (int x = 0; x < w; ++x) dst[x] = PaletteColor(palette, (src[x >> 3] >> (7 - (x & 7))) & 1);
      break;
    case 4:
      for (int x = 0; x < w; ++x) dst[x] = PaletteColor(palette, (x & 1) ? (src[x >> 1] & 15) : (src[x >> 1] >> 4));
      break;
    case 8:
      for (int x = 0; x < w; ++x) dst[x] = PaletteColor(palette, src[x]);
      break;
    case 16:
      for (int x = 0; x < w; ++x) dst[x] = ch.Argb(src[2 * x] | (src[2 * x + 1] << 8));
      break;
    case 24:
      for (int x = 0; x < w; ++x) dst[x] = MakeArgb(255, src[3 * x + 2], src[3 * x + 1], src[3 * x]);
      break;
    case 32:
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = src + 4 * x;
        std::uint32_t v = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                          (std::uint32_t(p[3]) << 24);
        dst[x] = hdr.Compression == BmpBitFields ? ch.Argb(v) : v;
        if (ArgbAlpha(v) != 0) anyAlpha = true;
      }
      break;
  }
}

// The uncompressed pixels, rows bottom-up unless TopDown; whether the picture has
// meaningful alpha.
bool DecodeBits(TByteReader& in, TRawImage& image, const TDibHeader& hdr, const std::vector<std::uint32_t>& palette,
                const TChannels& ch, std::size_t stride, bool topDown) {
  const int w = image.Width, h = image.Height;
  TBytesView bits = in.Bytes(stride * std::size_t(h));
  bool anyAlpha = false;
  for (int row = 0; row < h; ++row)
    DecodeRow(bits.data() + stride * std::size_t(row), image.Row(topDown ? row : h - 1 - row), w, hdr, palette, ch,
              anyAlpha);
  if (hdr.BitCount == 16) return ch.Alpha.Mask != 0;
  if (hdr.BitCount != 32) return false;
  if (hdr.Compression != BmpRgb) return ch.Alpha.Mask != 0;
  if (!anyAlpha)
    for (std::uint32_t& p : image.Pixels) p |= 0xFF000000u;
  return anyAlpha;
}

// An icon's AND mask after its colour bits (1 bit a pixel, rows as the colour bits'):
// pixels it sets become transparent, unless the picture has alpha of its own.
void ApplyIconMask(TByteReader& in, TRawImage& image, bool hasAlpha, bool topDown) {
  const int w = image.Width, h = image.Height;
  const std::size_t maskStride = ((std::size_t(w) + 31) / 32) * 4;
  // A 32-bit icon with alpha needs no mask; some writers leave it out.
  if (hasAlpha && in.Remaining() < maskStride * std::size_t(h)) return;
  TBytesView mask = in.Bytes(maskStride * std::size_t(h));
  if (hasAlpha) return;
  for (int row = 0; row < h; ++row) {
    const std::uint8_t* src = mask.data() + maskStride * std::size_t(row);
    std::uint32_t* dst = image.Row(topDown ? row : h - 1 - row);
    for (int x = 0; x < w; ++x)
      if ((src[x >> 3] >> (7 - (x & 7))) & 1) dst[x] = 0;
  }
}

TRawImage Decode(TBytesView data, TDibKind kind, TBmpInfo* infoOut) {
  TByteReader in(data, kind == TDibKind::Icon ? "Icon" : "Bitmap");
  TDibHeader hdr = ReadHeader(in, kind);
  TChannels ch;
  const std::size_t afterHeader = ReadChannels(in, hdr, ch);

  const bool topDown = hdr.Height < 0;
  if (topDown) {
    if (hdr.Compression == BmpRle8 || hdr.Compression == BmpRle4) in.Invalid("top-down RLE bitmap");
    hdr.Height = -hdr.Height;
  }
  const std::int64_t pixelHeight = kind == TDibKind::Icon ? hdr.Height / 2 : hdr.Height;
  CheckImageSize(kind == TDibKind::Icon ? "Icon" : "Bitmap", hdr.Width, pixelHeight);

  std::vector<std::uint32_t> palette = ReadPalette(in, hdr, afterHeader);
  std::size_t bitsStart = in.Pos();
  if (kind == TDibKind::File && hdr.BitsOffset >= bitsStart && hdr.BitsOffset < data.size()) bitsStart = hdr.BitsOffset;
  in.Seek(bitsStart);

  const int w = int(hdr.Width), h = int(pixelHeight);
  const bool rle = hdr.Compression == BmpRle8 || hdr.Compression == BmpRle4;
  const std::size_t stride = ((std::size_t(w) * hdr.BitCount + 31) / 32) * 4;
  // Uncompressed pixels must all be there before the image is allocated: a header alone
  // does not cost the memory of the picture it announces.
  if (!rle && in.Remaining() < stride * std::size_t(h)) in.Bytes(stride * std::size_t(h));
  TRawImage image(w, h);
  bool hasAlpha = false;
  if (rle) {
    DecodeRle(in, image, palette, hdr.Compression == BmpRle4);
    if (kind == TDibKind::Icon) in.Invalid("compressed icon image");
  } else {
    hasAlpha = DecodeBits(in, image, hdr, palette, ch, stride, topDown);
    if (kind == TDibKind::Icon) ApplyIconMask(in, image, hasAlpha, topDown);
  }

  if (infoOut) {
    infoOut->BitCount = hdr.BitCount;
    infoOut->Compression = hdr.Compression;
    infoOut->TopDown = topDown;
    infoOut->Palette = std::move(palette);
    infoOut->HasAlpha = hasAlpha;
  }
  return image;
}

void WriteInfoHeader(TByteBuffer& out, int width, int height, int bitCount, std::uint32_t imageSize) {
  PutU32(out, 40);
  PutU32(out, std::uint32_t(width));
  PutU32(out, std::uint32_t(height));
  PutU16(out, 1);
  PutU16(out, std::uint32_t(bitCount));
  PutU32(out, BmpRgb);
  PutU32(out, imageSize);
  PutU32(out, 3780);  // 96 DPI in pixels per metre
  PutU32(out, 3780);
  PutU32(out, 0);
  PutU32(out, 0);
}

void WriteBits(TByteBuffer& out, const TRawImage& image, int bitCount) {
  const std::size_t stride = ((std::size_t(image.Width) * bitCount + 31) / 32) * 4;
  for (int row = image.Height - 1; row >= 0; --row) {
    const std::uint32_t* src = image.Row(row);
    std::size_t start = out.size();
    for (int x = 0; x < image.Width; ++x) {
      std::uint32_t p = src[x];
      out.push_back(ArgbBlue(p));
      out.push_back(ArgbGreen(p));
      out.push_back(ArgbRed(p));
      if (bitCount == 32) out.push_back(ArgbAlpha(p));
    }
    out.resize(start + stride, 0);
  }
}

void CheckEncodable(const TRawImage& image, int bitsPerPixel) {
  if (image.Empty()) throw EInvalidGraphicOperation("Cannot save an empty image as a bitmap");
  if (bitsPerPixel != 24 && bitsPerPixel != 32)
    throw EInvalidGraphicOperation("Bitmaps are written with 24 or 32 bits per pixel");
}

}  // namespace

TRawImage DecodeBmp(TBytesView data, TBmpInfo* info) { return Decode(data, TDibKind::File, info); }
TRawImage DecodeDib(TBytesView dib, TBmpInfo* info) { return Decode(dib, TDibKind::Packed, info); }
TRawImage DecodeIconDib(TBytesView dib, TBmpInfo* info) { return Decode(dib, TDibKind::Icon, info); }

TByteBuffer EncodeDib(const TRawImage& image, int bitsPerPixel) {
  CheckEncodable(image, bitsPerPixel);
  const std::size_t stride = ((std::size_t(image.Width) * bitsPerPixel + 31) / 32) * 4;
  TByteBuffer out;
  out.reserve(40 + stride * std::size_t(image.Height));
  WriteInfoHeader(out, image.Width, image.Height, bitsPerPixel, std::uint32_t(stride * std::size_t(image.Height)));
  WriteBits(out, image, bitsPerPixel);
  return out;
}

TByteBuffer EncodeBmp(const TRawImage& image, int bitsPerPixel) {
  TByteBuffer dib = EncodeDib(image, bitsPerPixel);
  TByteBuffer out;
  out.reserve(14 + dib.size());
  out.push_back('B');
  out.push_back('M');
  PutU32(out, std::uint32_t(14 + dib.size()));
  PutU32(out, 0);
  PutU32(out, 14 + 40);
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

TByteBuffer EncodeIconDib(const TRawImage& image) {
  CheckEncodable(image, 32);
  const std::size_t stride = std::size_t(image.Width) * 4;
  const std::size_t maskStride = ((std::size_t(image.Width) + 31) / 32) * 4;
  TByteBuffer out;
  WriteInfoHeader(out, image.Width, image.Height * 2, 32,
                  std::uint32_t((stride + maskStride) * std::size_t(image.Height)));
  WriteBits(out, image, 32);
  for (int row = image.Height - 1; row >= 0; --row) {
    std::size_t start = out.size();
    out.resize(start + maskStride, 0);
    const std::uint32_t* src = image.Row(row);
    for (int x = 0; x < image.Width; ++x)
      if (ArgbAlpha(src[x]) < 128) out[start + std::size_t(x >> 3)] |= std::uint8_t(0x80 >> (x & 7));
  }
  return out;
}
