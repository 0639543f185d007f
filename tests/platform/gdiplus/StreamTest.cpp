// Images read from and written to COM streams: the stream is read whole from its start
// (or from where it stands when it cannot seek), in whatever pieces it hands out; stream
// failures, full streams and bad arguments come back as status codes.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "GdiPlusTestSupport.h"
#include "platform/image/PngCodec.h"
#include "platform/win/ComStream.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/TempFolder.h"

namespace {

// A stream over a string that can refuse to seek, hand out short reads, fail reading
// after some bytes, or fill up.
class TestStream final : public IStream {
public:
  // Pos starts at 0 even when bytes are given, so a test that wants to write after them, or to
  // skip a prefix, has to move Pos itself.
  explicit TestStream(std::string bytes = {}) : Data(std::move(bytes)) {}
  std::string Data;
  std::size_t Pos = 0;
  bool Seekable = true;
  // The largest ULONG, so by default the minimum taken in Read is never cut by this value.
  ULONG MaxChunk = ~0u;
  // The check is on the end of the read: with 10, a read ending at offset 10 still succeeds, while
  // one ending at 11 fails whole, copies nothing and leaves Pos alone.
  std::size_t FailReadAt = std::string::npos;  // a read reaching this offset fails
  std::size_t Capacity = std::string::npos;    // writes stop here
  int Reads = 0;

  HRESULT QueryInterface(REFIID, void** p) override {
    if (p) *p = nullptr;
    return E_NOINTERFACE;
  }
  // The tests keep these streams on the stack, so references are not counted and Release must
  // never delete.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Read(void* pv, ULONG cb, ULONG* got) override {
    ++Reads;
    *got = 0;
    // The end is a success code with a count of 0, so a reader has to look at the count. Seek may
    // leave Pos beyond the data; returning here also keeps the subtraction below from wrapping.
    if (Pos >= Data.size()) return S_FALSE;
    const std::size_t n = std::min<std::size_t>({cb, MaxChunk, Data.size() - Pos});
    if (FailReadAt != std::string::npos && Pos + n > FailReadAt) return STG_E_READFAULT;
    std::memcpy(pv, Data.data() + Pos, n);
    Pos += n;
    *got = ULONG(n);
    // A short piece gives S_FALSE even when more data follows, so a reader that took S_FALSE for
    // the end would stop too early.
    return n < cb ? S_FALSE : S_OK;
  }
  HRESULT Write(const void* pv, ULONG cb, ULONG* put) override {
    // With Capacity 20, a write of 10 at position 15 has room for 5. A position at or past the
    // limit gives 0 instead of wrapping around.
    const std::size_t room = Capacity == std::string::npos ? cb : (Pos < Capacity ? Capacity - Pos : 0);
    const std::size_t n = std::min<std::size_t>(cb, room);
    // Data grows only when the write passes its end; writing over earlier bytes keeps the length.
    if (Pos + n > Data.size()) Data.resize(Pos + n);
    std::memcpy(Data.data() + Pos, pv, n);
    Pos += n;
    if (put) *put = ULONG(n);
    // A write that fits only in part still returns S_OK, and the shortage shows only in the count.
    // The error comes once nothing fits; an empty write succeeds even on a full stream.
    return n == 0 && cb > 0 ? STG_E_MEDIUMFULL : S_OK;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* now) override {
    if (!Seekable) return STG_E_INVALIDFUNCTION;
    // Any origin other than start or current counts from the end. The sum is signed so that a
    // target before the start is caught before the cast to an unsigned position.
    const std::int64_t base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? std::int64_t(Pos)
                                                                                      : std::int64_t(Data.size());
    if (base + move.QuadPart < 0) return STG_E_INVALIDFUNCTION;
    Pos = std::size_t(base + move.QuadPart);
    if (now) now->QuadPart = Pos;
    return S_OK;
  }
  HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  // Fails together with Seek, so a stream that cannot seek does not reveal its size either.
  // Otherwise only the size is filled in; the name stays null, leaving the caller nothing to free.
  HRESULT Stat(STATSTG* st, DWORD) override {
    if (!Seekable) return E_NOTIMPL;
    *st = STATSTG{};
    st->cbSize.QuadPart = Data.size();
    return S_OK;
  }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }
};

// 3×2 pixels: red, green, blue on top; a half-transparent white pixel at (0, 1).
std::string SamplePng() {
  TRawImage raw(3, 2, 0xFF000000);
  raw.At(0, 0) = 0xFFFF0000;
  raw.At(1, 0) = 0xFF00FF00;
  raw.At(2, 0) = 0xFF0000FF;
  raw.At(0, 1) = 0x80FFFFFF;
  const TByteBuffer png = EncodePng(raw);
  return std::string(png.begin(), png.end());
}

ARGB PixelOf(GpImage* image, int x, int y) {
  ARGB c = 0;
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(GdipBitmapGetPixel(image, x, y, &c), Ok);
  return c;
}

TEST(GdiPlusStreams, AnImageIsReadFromTheStartOfAStreamLeftAtItsEnd) {
  TestStream s;
  const std::string png = SamplePng();
  s.Write(png.data(), ULONG(png.size()), nullptr);  // written, not rewound
  GpImage* image = nullptr;
  // Pos equals the data size here, so a load that did not go back to the start would get no bytes
  // at all.
  ASSERT_EQ(GdipLoadImageFromStream(&s, &image), Ok);
  unsigned w = 0, h = 0;
  GdipGetImageWidth(image, &w);
  GdipGetImageHeight(image, &h);
  EXPECT_EQ(w, 3u);
  EXPECT_EQ(h, 2u);
  GUID format;
  GdipGetImageRawFormat(image, &format);
  EXPECT_TRUE(format == ImageFormatPNG);
  EXPECT_EQ(PixelOf(image, 2, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelOf(image, 0, 1) >> 24, 0x80u);
  // A second image from the same stream, as a bitmap.
  GpBitmap* bitmap = nullptr;
  // The first load has moved the position, so this one succeeds only if it rewinds again.
  ASSERT_EQ(GdipCreateBitmapFromStream(&s, &bitmap), Ok);
  EXPECT_EQ(PixelOf(bitmap, 1, 0), 0xFF00FF00u);
  GdipDisposeImage(bitmap);
  GdipDisposeImage(image);
}

TEST(GdiPlusStreams, AStreamThatCannotSeekIsReadFromWhereItStandsInAnyPieces) {
  TestStream s("junk" + SamplePng());
  s.Pos = 4;
  s.Seekable = false;
  s.MaxChunk = 3;
  GpImage* image = nullptr;
  ASSERT_EQ(GdipLoadImageFromStreamICM(&s, &image), Ok);
  // The PNG signature, IHDR and IEND alone take 45 bytes, which is at least 15 reads of 3.
  EXPECT_GT(s.Reads, 10);
  EXPECT_EQ(PixelOf(image, 0, 0), 0xFFFF0000u);
  GdipDisposeImage(image);
}

TEST(GdiPlusStreams, FailuresComeBackAsStatusWithoutAnImage) {
  const std::string png = SamplePng();
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t failAt;
    Status expected;
  };
  // npos switches the read failure off. Half of the PNG still holds its signature, so it is
  // recognised and fails later, with a different status than bytes of no known format.
  const Case cases[] = {
      {"read error", png, 10, Win32Error},
      {"empty stream", "", std::string::npos, UnknownImageFormat},
      {"not an image", "hello, world", std::string::npos, UnknownImageFormat},
      {"damaged PNG", png.substr(0, png.size() / 2), std::string::npos, GenericError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestStream s(c.bytes);
    s.FailReadAt = c.failAt;
    // A non-null marker, never dereferenced: the null check below passes only if the failing call
    // itself clears the pointer.
    GpImage* image = reinterpret_cast<GpImage*>(1);
    EXPECT_EQ(GdipLoadImageFromStream(&s, &image), c.expected);
    EXPECT_EQ(image, nullptr);
  }
  GpImage* image = reinterpret_cast<GpImage*>(1);
  EXPECT_EQ(GdipLoadImageFromStream(nullptr, &image), InvalidParameter);
  EXPECT_EQ(image, nullptr);
  TestStream s(png);
  EXPECT_EQ(GdipCreateBitmapFromStreamICM(&s, nullptr), InvalidParameter);
}

TEST(GdiPlusStreams, SavingWritesAtTheStreamsPositionAndReportsAFullStream) {
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(5, 4, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  // The last pixel of the 5×4 bitmap; (0, 0) stays untouched, so the reloaded copy is checked for
  // both a set and a transparent pixel.
  ASSERT_EQ(GdipBitmapSetPixel(bitmap, 4, 3, 0xFF336699), Ok);
  TestStream s("head");
  s.Pos = 4;
  ASSERT_EQ(GdipSaveImageToStream(bitmap, &s, &EncoderClsidPNG, nullptr), Ok);
  EXPECT_EQ(s.Data.substr(0, 4), "head");
  // A PNG begins with the byte 0x89 at offset 4, so the letters stand at 5 to 7.
  EXPECT_EQ(s.Data.substr(5, 3), "PNG");
  EXPECT_EQ(s.Pos, s.Data.size());
  const std::string saved = s.Data.substr(4);
  GpImage* back = nullptr;
  ASSERT_EQ(GdipLoadImageFromMemory(saved.data(), saved.size(), &back), Ok);
  EXPECT_EQ(PixelOf(back, 4, 3), 0xFF336699u);
  EXPECT_EQ(PixelOf(back, 0, 0), 0u);
  GdipDisposeImage(back);

  TestStream full;
  // Less than the headers of a BMP need, so the save must run out of room.
  full.Capacity = 20;
  EXPECT_EQ(GdipSaveImageToStream(bitmap, &full, &EncoderClsidBMP, nullptr), Win32Error);
  const CLSID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  TestStream other;
  EXPECT_EQ(GdipSaveImageToStream(bitmap, &other, &unknown, nullptr), UnknownImageFormat);
  // An unknown encoder has to be refused before anything reaches the stream.
  EXPECT_TRUE(other.Data.empty());
  EXPECT_EQ(GdipSaveImageToStream(bitmap, nullptr, &EncoderClsidPNG, nullptr), InvalidParameter);
  EXPECT_EQ(GdipSaveImageToStream(nullptr, &other, &EncoderClsidPNG, nullptr), InvalidParameter);
  EXPECT_EQ(GdipSaveImageToStream(bitmap, &other, nullptr, nullptr), InvalidParameter);
  GdipDisposeImage(bitmap);
}

}  // namespace

// A folder, a FIFO or an endless device named as an image file: a failure status, no
// image, no exception and no hang.
TEST(GdiPlusStreams, OddFilesComeBackAsStatusWithoutBlocking) {
  const TTempFolder folder("lorm-gdipfile");
  ASSERT_TRUE(folder.Made()) << folder.Error();
  const std::string dir = folder.Path(), fifo = dir + "/image.png";
  ASSERT_TRUE(MakeFifo(fifo));
  struct Case {
    std::string path;
    Status expected;
  };
  const std::string big = dir + "/big.png";  // sparse, one byte beyond the 1 GiB cap
  std::ofstream(big).close();
  std::filesystem::resize_file(big, (std::uintmax_t(1) << 30) + 1);
  const Case cases[] = {{dir, Win32Error}, {fifo, Win32Error}, {"/dev/zero", Win32Error},
                        {dir + "/missing.png", FileNotFound}, {big, OutOfMemory}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Each byte becomes one UTF-16 unit, which is right only for ASCII paths.
    const std::u16string name(c.path.begin(), c.path.end());
    GpImage* image = reinterpret_cast<GpImage*>(1);
    // No case expects Ok, so a status that was never assigned fails the comparison.
    Status status = Ok;
    ASSERT_TRUE(ReturnsWithoutBlocking(fifo, [&] { status = GdipLoadImageFromFile(name.c_str(), &image); }));
    EXPECT_EQ(status, c.expected);
    EXPECT_EQ(image, nullptr);
  }
  std::filesystem::remove_all(dir);
}
