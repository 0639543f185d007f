// The resource calls, icon and cursor objects and their drawing, and the icons of windows.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/image/BmpCodec.h"
#include "platform/image/IconCodec.h"
#include "platform/image/PngCodec.h"
#include "platform/win/WinResource.h"
#include "tests/platform/win/WinTestSupport.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/TempFolder.h"

namespace {

// Pixels in TRawImage are 0xAARRGGBB, so these colours are opaque. A COLORREF keeps red in its low
// byte instead: kBlue read back through GetPixel must be compared with RGB(0, 0, 255), never with
// the constant itself.
constexpr std::uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u;

TRawImage Filled(int w, int h, std::uint32_t color) { return TRawImage(w, h, color); }

// An .ico file with a red 16×16 and a blue 32×32 image, each with a transparent corner.
TByteBuffer TwoSizeIcon() {
  TIconFile file;
  // The order matters: the 16×16 entry comes first, and the tests of LoadImage without a size
  // expect the first image. The two colours tell which entry a loaded icon was made from.
  for (auto [size, color] : {std::pair{16, kRed}, std::pair{32, kBlue}}) {
    TIconEntry e;
    e.Image = Filled(size, size, color);
    e.Image.At(0, 0) = 0;
    file.Entries.push_back(e);
  }
  return EncodeIcon(file);
}

// One square image in a cursor file. The hot spot is given in pixels of that unscaled image; a
// load at another size has to scale it.
TByteBuffer CursorFile(int size, int hotX, int hotY, std::uint32_t color) {
  TIconFile file;
  file.Cursor = true;
  TIconEntry e;
  e.Image = Filled(size, size, color);
  e.HotSpotX = hotX;
  e.HotSpotY = hotY;
  file.Entries.push_back(e);
  return EncodeIcon(file);
}

// A 24-bit icon image as stored in a resource: colour rows, then the AND mask rows, both
// bottom-up; the header height counts both.
TByteBuffer MaskedDib(const TRawImage& color, const std::vector<int>& maskTopDown) {
  TByteBuffer dib = EncodeDib(color, 24);
  std::int32_t h2 = color.Height * 2;
  // The height sits at byte 8 of the bitmap header, after the 4-byte header size and the 4-byte
  // width. It is doubled because the AND mask is counted as further rows below the colours.
  std::memcpy(dib.data() + 8, &h2, 4);
  // Mask rows hold one bit per pixel and are padded to 32 bits: a width of 2 gives (33 / 32) * 4 =
  // 4 bytes, a width of 33 gives (64 / 32) * 4 = 8.
  int stride = ((color.Width + 31) / 32) * 4;
  // Running from the last row to the first turns the top-down argument into the stored bottom-up
  // order. For a 2×2 mask {1, 1, 0, 0} the empty bottom row is written first, then the top row as
  // 0xC0, since the leftmost pixel is the highest bit. The vector needs Width * Height entries.
  for (int y = color.Height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(stride, 0);
    for (int x = 0; x < color.Width; ++x)
      if (maskTopDown[y * color.Width + x]) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
    dib.insert(dib.end(), row.begin(), row.end());
  }
  return dib;
}

// A 32-bit memory DC over a bitmap filled with one colour.
struct TCanvasDC {
  HDC Dc = nullptr;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ Old = nullptr;
  TCanvasDC(int w, int h, COLORREF fill) {
    Dc = CreateCompatibleDC(nullptr);
    Bitmap = CreateCompatibleBitmap(nullptr, w, h);
    // The DC's first bitmap is kept so that the destructor can put it back; a bitmap cannot be
    // deleted properly while it is still selected into a DC.
    Old = SelectObject(Dc, Bitmap);
    HBRUSH b = CreateSolidBrush(fill);
    RECT r = MakeRect(0, 0, w, h);
    FillRect(Dc, &r, b);
    DeleteObject(b);
  }
  // The order is fixed: our bitmap leaves the DC first, then the DC goes, and only then is the
  // bitmap free to be deleted.
  ~TCanvasDC() {
    SelectObject(Dc, Old);
    DeleteDC(Dc);
    DeleteObject(Bitmap);
  }
  COLORREF At(int x, int y) const { return GetPixel(Dc, x, y); }
};

// Reads the size from the icon's bitmaps. An icon without a colour bitmap keeps its AND and XOR
// parts one above the other in the mask, so a 2×2 one has a mask 4 high and the height is halved.
// A handle GetIconInfo refuses gives 0×0.
SIZE IconSize(HICON icon) {
  ICONINFO info;
  if (!GetIconInfo(icon, &info)) return SIZE{0, 0};
  BITMAP bm;
  GetObject(info.hbmMask, sizeof(bm), &bm);
  SIZE s{bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
  // GetIconInfo hands out new bitmaps that belong to the caller, so both are deleted here;
  // otherwise each size check would leak them.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return s;
}

// Draws the icon at the corner of a white 64×64 canvas and returns the pixel in its middle. With
// cx and cy left at 0 the icon keeps its own size, so a 48×48 one is sampled at (24, 24). White
// can thus mean a transparent centre as well as a white one.
COLORREF Center(HICON icon, int cx = 0, int cy = 0) {
  TCanvasDC c(64, 64, RGB(255, 255, 255));
  DrawIconEx(c.Dc, 0, 0, icon, cx, cy, 0, nullptr, DI_NORMAL);
  SIZE s = IconSize(icon);
  return c.At((cx ? cx : s.cx) / 2, (cy ? cy : s.cy) / 2);
}

class ResourceTest : public ::testing::Test {
protected:
  // Takes back what the test registered, so that no later test finds it. A name registered twice,
  // as when a test replaces its data, is in the list twice and is unregistered twice.
  void TearDown() override {
    for (auto& [type, name] : FRegistered) UnregisterResource(type, name);
  }
  // Tests should register through this method and not call RegisterResource directly, because only
  // what is noted in FRegistered is removed in TearDown.
  void Register(int type, const TResourceId& name, const TByteBuffer& bytes) {
    RegisterResource(type, name, bytes);
    FRegistered.emplace_back(TResourceId(type), name);
  }
  std::vector<std::pair<TResourceId, TResourceId>> FRegistered;
};

// ---- raw resources ----------------------------------------------------------------------------
TEST_F(ResourceTest, FindsByNameOrIdAndTypeAndLocksTheBytes) {
  TByteBuffer data{1, 2, 3, 4, 5};
  Register(RT_RCDATA, "BLOB", data);
  Register(RT_RCDATA, 4711, TByteBuffer{9, 8});
  // The same two resources named in different ways: the letter case of a name does not count, and
  // an id may come as MAKEINTRESOURCE, as a plain number or as text with a leading #. The sizes
  // differ, 5 and 2 bytes, so a mixed-up lookup shows.
  struct Case {
    TResName Name, Type;
    std::size_t Size;
  } cases[] = {
      {"BLOB", MAKEINTRESOURCE(RT_RCDATA), 5},
      {"blob", RT_RCDATA, 5},
      {MAKEINTRESOURCE(4711), RT_RCDATA, 2},
      {"#4711", MAKEINTRESOURCE(RT_RCDATA), 2},
      {4711, RT_RCDATA, 2},
  };
  for (const Case& c : cases) {
    HRSRC r = FindResource(nullptr, c.Name, c.Type);
    ASSERT_NE(r, nullptr);
    // Found with a null module but measured with the program's own handle: both must stand for the
    // same module.
    EXPECT_EQ(SizeofResource(GetModuleHandle(nullptr), r), c.Size);
    HGLOBAL g = LoadResource(nullptr, r);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(LockResource(g), nullptr);
  }
  // FindResourceEx takes the type before the name, the other way round from FindResource.
  HRSRC r = FindResourceEx(nullptr, RT_RCDATA, "BLOB", 0);
  auto* p = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, r)));
  EXPECT_TRUE(std::equal(data.begin(), data.end(), p));
  EXPECT_EQ(FindResource(nullptr, "BLOB", RT_BITMAP), nullptr);   // wrong type
  EXPECT_EQ(FindResource(nullptr, "NOSUCH", RT_RCDATA), nullptr);
  EXPECT_EQ(FindResource(nullptr, nullptr, RT_RCDATA), nullptr);
  EXPECT_EQ(FindResource(reinterpret_cast<HMODULE>(0x1234), "BLOB", RT_RCDATA), nullptr);  // another module
  EXPECT_EQ(LockResource(nullptr), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}

// A resource handle stands for the data it was found with, not for the name. After the second
// registration the first handle still reports 3 bytes and its locked pointer still reads 1, while
// a new lookup gives another handle with 4 bytes.
TEST_F(ResourceTest, LockedDataSurvivesTheResourceBeingReplaced) {
  Register(RT_RCDATA, "CHANGING", TByteBuffer{1, 1, 1});
  HRSRC before = FindResource(nullptr, "CHANGING", RT_RCDATA);
  auto* old = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, before)));
  Register(RT_RCDATA, "CHANGING", TByteBuffer{2, 2, 2, 2});
  HRSRC after = FindResource(nullptr, "CHANGING", RT_RCDATA);
  EXPECT_NE(before, after);
  EXPECT_EQ(old[0], 1);
  EXPECT_EQ(SizeofResource(nullptr, before), 3u);
  EXPECT_EQ(SizeofResource(nullptr, after), 4u);
  EXPECT_EQ(FindResource(nullptr, "CHANGING", RT_RCDATA), after);  // the same handle for the same data
}

// ---- icons and cursors from resources ---------------------------------------------------------
TEST_F(ResourceTest, LoadIconIsSharedAtTheSystemSizeAndLoadImagePicksTheSize) {
  Register(RT_GROUP_ICON, "TESTICON", TwoSizeIcon());
  // Loaded without a size, the icon comes at the system's 32×32, so the blue entry is expected and
  // not the red one. A second load, with other letter case and a null module, must return the very
  // same handle.
  HICON shared = LoadIcon(GetModuleHandle(nullptr), "TESTICON");
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(LoadIcon(nullptr, "testicon"), shared);
  EXPECT_EQ(IconSize(shared).cx, 32);
  EXPECT_EQ(Center(shared), RGB(0, 0, 255));
  EXPECT_TRUE(DestroyIcon(shared));  // shared icons stay
  EXPECT_TRUE(IsIconHandle(shared));

  // Counted after the shared icon exists, so only the three unshared icons made below may change
  // the number, and destroying them must bring it back.
  int live = LiveIconCount();
  HICON small = static_cast<HICON>(LoadImage(nullptr, "TESTICON", IMAGE_ICON, 16, 16, 0));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(IconSize(small).cx, 16);
  EXPECT_EQ(Center(small), RGB(255, 0, 0));  // the 16×16 image, not the big one shrunk
  HICON first = static_cast<HICON>(LoadImage(nullptr, "TESTICON", IMAGE_ICON, 0, 0, 0));
  EXPECT_EQ(IconSize(first).cx, 16);  // no size, no LR_DEFAULTSIZE: the first image
  // No entry is 48×48, so an existing one has to be scaled; a blue centre shows that the 32×32
  // image was taken and not the smaller red one.
  HICON stretched = static_cast<HICON>(LoadImage(nullptr, "TESTICON", IMAGE_ICON, 48, 48, 0));
  EXPECT_EQ(IconSize(stretched).cx, 48);
  EXPECT_EQ(Center(stretched), RGB(0, 0, 255));
  EXPECT_EQ(LiveIconCount(), live + 3);
  for (HICON h : {small, first, stretched}) EXPECT_TRUE(DestroyIcon(h));
  EXPECT_EQ(LiveIconCount(), live);
  // This handle was destroyed in the loop above, so a second destroy must report failure.
  EXPECT_FALSE(DestroyIcon(small));
  EXPECT_EQ(LoadIcon(nullptr, "NOSUCHICON"), nullptr);
}

TEST_F(ResourceTest, CursorResourcesKeepTheirHotSpotAndSystemCursorsStay) {
  Register(RT_GROUP_CURSOR, 8000, CursorFile(32, 5, 7, kGreen));
  HCURSOR c = LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(8000));
  ASSERT_NE(c, nullptr);
  // 0 means the cursor is none of the system's own; the arrow loaded further down gives OCR_NORMAL
  // instead.
  EXPECT_EQ(SystemCursorId(c), 0);
  EXPECT_TRUE(IsCursorHandle(c));
  EXPECT_EQ(LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(8000)), c);
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(c, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 5u);
  EXPECT_EQ(info.yHotspot, 7u);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_EQ(SystemCursorId(LoadCursor(nullptr, IDC_ARROW)), OCR_NORMAL);
  EXPECT_EQ(LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(8009)), nullptr);

  // A smaller request through LoadImage scales the hot spot with the picture.
  HCURSOR half = static_cast<HCURSOR>(LoadImage(nullptr, MAKEINTRESOURCE(8000), IMAGE_CURSOR, 16, 16, 0));
  POINT hot{};
  TRawImage img;
  ASSERT_TRUE(GetIconImage(half, &img, &hot));
  EXPECT_EQ(img.Width, 16);
  // The hot spot is scaled from 32 to 16 and rounded down: 5 * 16 / 32 = 2.5 gives 2, and 7 * 16 /
  // 32 = 3.5 gives 3.
  EXPECT_EQ(hot.x, 2);
  EXPECT_EQ(hot.y, 3);
  EXPECT_TRUE(DestroyCursor(half));
}

TEST_F(ResourceTest, BitmapsFromResourcesAndFiles) {
  TRawImage pic(3, 2, 0xFF102030u);
  // The odd pixel is in the bottom right corner, so a picture loaded upside down or mirrored would
  // fail. The fill colour has three different channels, which would show red and blue swapped.
  pic.At(2, 1) = 0xFFFF8000u;
  Register(RT_BITMAP, "TESTBMP", EncodeBmp(pic, 24));
  HBITMAP b = LoadBitmap(nullptr, "TESTBMP");
  ASSERT_NE(b, nullptr);
  BITMAP bm;
  ASSERT_GT(GetObject(b, sizeof(bm), &bm), 0);
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmHeight, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0xFF, 0x80, 0x00));
  SelectObject(dc, old);
  DeleteObject(b);

  HBITMAP big = static_cast<HBITMAP>(LoadImage(nullptr, "TESTBMP", IMAGE_BITMAP, 6, 4, LR_CREATEDIBSECTION));
  ASSERT_NE(big, nullptr);
  ASSERT_GT(GetObject(big, sizeof(bm), &bm), 0);
  EXPECT_EQ(bm.bmWidth, 6);
  old = SelectObject(dc, big);
  // Doubled from 3×2 to 6×4, source pixel (2, 1) covers columns 4 to 5 and rows 2 to 3, so the
  // last pixel must have its colour.
  EXPECT_EQ(GetPixel(dc, 5, 3), RGB(0xFF, 0x80, 0x00));
  SelectObject(dc, old);
  DeleteObject(big);
  DeleteDC(dc);

  // From files: a bitmap and an icon; missing files and damaged data give nothing.
  std::string dir = TestTempDir();
  std::string bmpPath = dir + "/lorm_res_test.bmp", icoPath = dir + "/lorm_res_test.ico";
  for (auto [path, bytes] : {std::pair{bmpPath, EncodeBmp(pic, 24)}, std::pair{icoPath, TwoSizeIcon()}}) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  HBITMAP fromFile = static_cast<HBITMAP>(LoadImage(nullptr, bmpPath.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(fromFile, nullptr);
  DeleteObject(fromFile);
  // With LR_DEFAULTSIZE a size of 0 means the system's icon size, so the 32×32 entry is expected;
  // without the flag it would be the first one, 16×16.
  HICON icon = static_cast<HICON>(
      LoadImage(nullptr, icoPath.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(IconSize(icon).cx, 32);
  DestroyIcon(icon);
  EXPECT_EQ(LoadImage(nullptr, (dir + "/lorm_no_such_file.ico").c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(LoadImage(nullptr, bmpPath.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);  // not an icon
  std::remove(bmpPath.c_str());
  std::remove(icoPath.c_str());

  Register(RT_BITMAP, "BROKENBMP", TByteBuffer{'B', 'M', 1, 2, 3});
  EXPECT_EQ(LoadBitmap(nullptr, "BROKENBMP"), nullptr);
  // The data ends inside the first directory entry: the header of an icon file takes 6 bytes and
  // an entry 16, but there are only 8 bytes in all.
  Register(RT_GROUP_ICON, "BROKENICO", TByteBuffer{0, 0, 1, 0, 1, 0, 16, 16});
  EXPECT_EQ(LoadIcon(nullptr, "BROKENICO"), nullptr);
}

TEST(SystemIcons, LoadIconGivesSharedSystemIcons) {
  HICON app = LoadIcon(nullptr, IDI_APPLICATION);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(LoadIcon(nullptr, IDI_APPLICATION), app);
  EXPECT_EQ(IconSize(app).cx, GetSystemMetrics(SM_CXICON));
  HICON error = LoadIcon(nullptr, IDI_ERROR);
  ASSERT_NE(error, nullptr);
  COLORREF c = Center(error, 32, 32);
  EXPECT_GT(GetRValue(c), 200);  // a red disc with a white cross: the centre is white
  EXPECT_GT(GetGValue(c), 200);
  // Loaded with LR_SHARED, so the test does not own this icon and does not destroy it.
  HICON small = static_cast<HICON>(LoadImage(nullptr, IDI_WARNING, IMAGE_ICON, 16, 16, LR_SHARED));
  EXPECT_EQ(IconSize(small).cx, 16);
  // Runs only when the environment variable names a folder, and checks nothing; it writes a sheet
  // of the six system icons there.
  if (const char* dir = std::getenv("LORM_ICON_PNG_DIR")) {  // for looking at them
    LPCSTR ids[] = {IDI_APPLICATION, IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION, IDI_SHIELD};
    TCanvasDC sheet(6 * 40, 60, GetSysColor(COLOR_BTNFACE));
    for (int i = 0; i < 6; ++i) {
      DrawIcon(sheet.Dc, 4 + 40 * i, 4, LoadIcon(nullptr, ids[i]));
      // Each icon has a column 40 wide, with the large one starting at 4 and the small one at 12,
      // so both are centred on 20. The small row ends at 40 + 16 = 56, within the sheet's 60.
      DrawIconEx(sheet.Dc, 12 + 40 * i, 40, LoadIcon(nullptr, ids[i]), 16, 16, 0, nullptr, DI_NORMAL);
    }
    TRawImage out(6 * 40, 60);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 6 * 40; ++x) {
        COLORREF c = sheet.At(x, y);
        // A COLORREF carries no alpha, so the pixel is made opaque; without that the PNG would
        // come out transparent.
        out.At(x, y) = MakeArgb(255, GetRValue(c), GetGValue(c), GetBValue(c));
      }
    TByteBuffer png = EncodePng(out);
    std::ofstream(std::string(dir) + "/system_icons.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
}

// ---- icon objects -----------------------------------------------------------------------------
// Each pixel of a mask icon drawn normally: AND with the mask, then XOR with the image.
TEST(IconObjects, MaskAndImageCombineWithTheScreen) {
  // Pixels: colour red with clear mask; black with set mask; white with set mask; blue with clear mask.
  const BYTE andBits[] = {0x60, 0x00};  // row of 4 pixels, padded to 16 bits: 0110
  // The alpha bytes are 0 throughout, so there is no transparency to blend by and the AND mask
  // decides what shows.
  const std::uint32_t colors[] = {0x00FF0000u, 0x00000000u, 0x00FFFFFFu, 0x000000FFu};
  HICON icon = CreateIcon(nullptr, 4, 1, 1, 32, andBits, reinterpret_cast<const BYTE*>(colors));
  ASSERT_NE(icon, nullptr);
  const COLORREF screen = RGB(10, 200, 30);
  // White under a set mask bit inverts the screen: RGB(10, 200, 30) XOR white is RGB(245, 55,
  // 225). Black under a set bit leaves the screen as it was. DI_MASK and DI_IMAGE copy one part
  // alone, so the screen colour does not enter their results.
  struct Case {
    UINT Flags;
    COLORREF Want[4];
  } cases[] = {
      {DI_NORMAL, {RGB(255, 0, 0), screen, RGB(245, 55, 225), RGB(0, 0, 255)}},
      {DI_MASK, {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0)}},
      {DI_IMAGE, {RGB(255, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 255)}},
  };
  for (const Case& c : cases) {
    // A new canvas for each case, since DI_NORMAL depends on what is already there. The 4×1 icon
    // is drawn at (1, 1) in 6×3 pixels, which leaves a border to show any drawing outside it.
    TCanvasDC dc(6, 3, screen);
    ASSERT_TRUE(DrawIconEx(dc.Dc, 1, 1, icon, 0, 0, 0, nullptr, c.Flags));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dc.At(1 + x, 1), c.Want[x]) << "flags " << c.Flags << " pixel " << x;
    EXPECT_EQ(dc.At(0, 1), screen);
    EXPECT_EQ(dc.At(5, 1), screen);
    EXPECT_EQ(dc.At(1, 0), screen);
  }
  DestroyIcon(icon);
}

TEST(IconObjects, AlphaIconsBlendAndScaleToTheRequestedSize) {
  TRawImage img(32, 32, 0xFF0000FFu);
  img.At(0, 0) = 0x80FF0000u;  // half-transparent red
  // The clear corner is 2×2 so that it survives halving: at 16×16 it becomes exactly pixel (15,
  // 15), which the brush check below reads.
  for (int y = 30; y < 32; ++y)
    for (int x = 30; x < 32; ++x) img.At(x, y) = 0;  // a fully transparent corner
  HICON icon = CreateIconFromImage(img);
  TCanvasDC dc(40, 40, RGB(255, 255, 255));
  ASSERT_TRUE(DrawIcon(dc.Dc, 2, 2, icon));
  COLORREF half = dc.At(2, 2);
  EXPECT_EQ(GetRValue(half), 255);
  // Alpha 0x80 is 128 of 255, so white shows through with 255 - 128 = 127 in green, while red
  // stays 255. The tolerance of 2 allows for rounding in the blend.
  EXPECT_NEAR(GetGValue(half), 127, 2);
  EXPECT_EQ(dc.At(33, 33), RGB(255, 255, 255));
  EXPECT_EQ(dc.At(10, 10), RGB(0, 0, 255));

  TCanvasDC small(20, 20, RGB(255, 255, 255));
  ASSERT_TRUE(DrawIconEx(small.Dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(small.At(8, 8), RGB(0, 0, 255));
  EXPECT_EQ(small.At(16, 8), RGB(255, 255, 255));  // nothing outside 16×16
  // With a brush the whole rectangle is filled first.
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  TCanvasDC brushed(20, 20, RGB(255, 255, 255));
  DrawIconEx(brushed.Dc, 0, 0, icon, 16, 16, 0, green, DI_NORMAL);
  EXPECT_EQ(brushed.At(15, 15), RGB(0, 255, 0));  // the transparent corner shows the brush
  DeleteObject(green);
  // The system's icon size with DI_DEFAULTSIZE.
  TCanvasDC def(40, 40, RGB(255, 255, 255));
  HICON tiny = CreateIconFromImage(TRawImage(8, 8, 0xFF00FF00u));
  // With DI_DEFAULTSIZE a size of 0 means the system's 32×32 and not the icon's own 8×8, so pixel
  // 31 is the last one covered and 32 is still white.
  DrawIconEx(def.Dc, 0, 0, tiny, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
  EXPECT_EQ(def.At(31, 31), RGB(0, 255, 0));
  EXPECT_EQ(def.At(32, 32), RGB(255, 255, 255));
  DestroyIcon(tiny);
  DestroyIcon(icon);
}

TEST(IconObjects, IndirectCreationAndInfoRoundTrip) {
  // Colour drawn with GDI (opaque) plus a mask: the mask decides, not the alpha.
  HBITMAP color = CreateCompatibleBitmap(nullptr, 4, 4);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, color);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all = MakeRect(0, 0, 4, 4);
  FillRect(dc, &all, red);
  DeleteObject(red);
  SelectObject(dc, old);
  // CreateBitmap expects rows padded to 16 bits, so four rows of 4 pixels take 2 bytes each, 8 in
  // all.
  const BYTE maskBits[] = {0xC0, 0, 0xC0, 0, 0, 0, 0, 0};  // top-left 2×2 set
  HBITMAP mask = CreateBitmap(4, 4, 1, 1, maskBits);
  // Black where the mask is set, so those pixels are transparent.
  SelectObject(dc, color);
  RECT corner = MakeRect(0, 0, 2, 2);
  // A masked pixel is XORed with the image, and only black leaves the screen unchanged; the red
  // from the first fill would alter it. The brush is a stock object and is not deleted.
  FillRect(dc, &corner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectObject(dc, old);
  DeleteDC(dc);

  ICONINFO ii;
  // Makes the result a cursor. Its hot spot must come back through GetIconInfo, also from a copy.
  ii.fIcon = FALSE;
  ii.xHotspot = 3;
  ii.yHotspot = 1;
  ii.hbmColor = color;
  ii.hbmMask = mask;
  HCURSOR cur = CreateIconIndirect(&ii);
  DeleteObject(color);  // the cursor keeps its own copies
  DeleteObject(mask);
  ASSERT_NE(cur, nullptr);
  TCanvasDC canvas(4, 4, RGB(0, 0, 255));
  DrawIconEx(canvas.Dc, 0, 0, cur, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(3, 3), RGB(255, 0, 0));

  HCURSOR copy = CopyIcon(cur);
  // The original goes before the copy is looked at, so what follows passes only if the copy has
  // bitmaps of its own.
  DestroyCursor(cur);
  ICONINFO back;
  ASSERT_TRUE(GetIconInfo(copy, &back));
  EXPECT_FALSE(back.fIcon);
  EXPECT_EQ(back.xHotspot, 3u);
  ASSERT_NE(back.hbmColor, nullptr);
  // Copies the structure but not the bitmaps: both name the same two handles, which are therefore
  // deleted once, through back, after the rebuilt cursor has been made.
  ICONINFO again = back;
  HCURSOR rebuilt = CreateIconIndirect(&again);
  TCanvasDC c2(4, 4, RGB(0, 0, 255));
  DrawIconEx(c2.Dc, 0, 0, rebuilt, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(c2.At(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(c2.At(2, 2), RGB(255, 0, 0));
  DeleteObject(back.hbmColor);
  DeleteObject(back.hbmMask);
  DestroyCursor(copy);
  DestroyCursor(rebuilt);

  // Monochrome: one double-height mask bitmap, AND above XOR.
  const BYTE andRow[] = {0x80, 0, 0x80, 0}, xorRow[] = {0x40, 0, 0x40, 0};
  // The left pixel has its AND bit set and its XOR bit clear, so the screen shows through; the
  // right one has them the other way round and becomes white. No colour bitmap is involved, and
  // the mask is 2 * 2 = 4 rows high.
  HICON mono = CreateIcon(nullptr, 2, 2, 1, 1, andRow, xorRow);
  ASSERT_TRUE(GetIconInfo(mono, &back));
  EXPECT_EQ(back.hbmColor, nullptr);
  BITMAP bm;
  GetObject(back.hbmMask, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmHeight, 4);
  DeleteObject(back.hbmMask);
  TCanvasDC c3(2, 2, RGB(0, 0, 255));
  DrawIcon(c3.Dc, 0, 0, mono);
  EXPECT_EQ(c3.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(c3.At(1, 0), RGB(255, 255, 255));
  DestroyIcon(mono);

  // An alpha icon keeps its translucent pixels through GetIconInfo and back.
  TRawImage translucent(3, 3, 0xFF00FF00u);
  translucent.At(1, 1) = 0x80FF0000u;
  translucent.At(2, 2) = 0;
  HICON alpha = CreateIconFromImage(translucent);
  ASSERT_TRUE(GetIconInfo(alpha, &back));
  HICON alphaBack = CreateIconIndirect(&back);
  DeleteObject(back.hbmColor);
  DeleteObject(back.hbmMask);
  TRawImage seen;
  ASSERT_TRUE(GetIconImage(alphaBack, &seen));
  // GetIconImage gives the stored pixels without drawing them, so the translucent one can be
  // compared exactly, with no blending or rounding in between.
  EXPECT_EQ(seen.At(1, 1), 0x80FF0000u);
  EXPECT_EQ(seen.At(0, 0), 0xFF00FF00u);
  EXPECT_EQ(ArgbAlpha(seen.At(2, 2)), 0);
  DestroyIcon(alpha);
  DestroyIcon(alphaBack);

  // Dead and bad handles fail cleanly.
  EXPECT_FALSE(GetIconInfo(mono, &back));
  EXPECT_FALSE(DrawIcon(c3.Dc, 0, 0, mono));
  EXPECT_EQ(CopyIcon(mono), nullptr);
  EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
  ICONINFO none;
  EXPECT_EQ(CreateIconIndirect(&none), nullptr);
}

TEST(IconObjects, CreateFromResourceBitsReadsMaskAndHotSpot) {
  // A 24-bit image whose mask (stored bottom-up) clears the top row.
  TRawImage color(2, 2, 0xFF00FF00u);
  // The pixels under the set mask bits are black, so XOR leaves the screen as it is there: the top
  // row shows the blue canvas, the bottom row the green image.
  color.At(0, 0) = color.At(1, 0) = 0xFF000000u;
  TByteBuffer dib = MaskedDib(color, {1, 1, 0, 0});
  HICON icon = CreateIconFromResourceEx(dib.data(), DWORD(dib.size()), TRUE, 0x30000, 0, 0, 0);
  ASSERT_NE(icon, nullptr);
  TCanvasDC dc(2, 2, RGB(0, 0, 255));
  DrawIcon(dc.Dc, 0, 0, icon);
  EXPECT_EQ(dc.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dc.At(1, 1), RGB(0, 255, 0));
  DestroyIcon(icon);

  // A cursor image starts with its hot spot.
  TByteBuffer cur{1, 0, 1, 0};
  // The hot spot comes before the image as two 16-bit numbers, low byte first, here 1 and 1.
  // Passing FALSE below says that the data is a cursor, so these 4 bytes are expected ahead of the
  // header.
  cur.insert(cur.end(), dib.begin(), dib.end());
  HCURSOR c = CreateIconFromResourceEx(cur.data(), DWORD(cur.size()), FALSE, 0x30000, 0, 0, 0);
  ASSERT_NE(c, nullptr);
  POINT hot{};
  GetIconImage(c, nullptr, &hot);
  EXPECT_EQ(hot.x, 1);
  EXPECT_EQ(hot.y, 1);
  DestroyCursor(c);

  // A PNG image is an alpha icon.
  TByteBuffer png = EncodePng(TRawImage(3, 3, 0x80FF0000u));
  HICON p = CreateIconFromResourceEx(png.data(), DWORD(png.size()), TRUE, 0x30000, 0, 0, 0);
  ASSERT_NE(p, nullptr);
  TRawImage back;
  GetIconImage(p, &back);
  EXPECT_EQ(back.At(1, 1), 0x80FF0000u);
  DestroyIcon(p);

  // Damaged data: nothing, never a crash.
  TByteBuffer cut(dib.begin(), dib.begin() + 30);
  // 30 bytes are fewer than the 40 of a bitmap header, so the data ends before the header does.
  EXPECT_EQ(CreateIconFromResourceEx(cut.data(), DWORD(cut.size()), TRUE, 0x30000, 0, 0, 0), nullptr);
  TByteBuffer junk(64, 0xAB);
  // Longer than a bitmap header, so the length alone does not rule it out; the contents have to be
  // refused.
  EXPECT_EQ(CreateIconFromResourceEx(junk.data(), DWORD(junk.size()), TRUE, 0x30000, 0, 0, 0), nullptr);
  EXPECT_EQ(CreateIconFromResourceEx(nullptr, 10, TRUE, 0x30000, 0, 0, 0), nullptr);
  TByteBuffer whole = TwoSizeIcon();
  whole.resize(whole.size() - 10);  // the last image runs past the end
  EXPECT_EQ(CreateIconFromResourceEx(whole.data(), DWORD(whole.size()), TRUE, 0x30000, 0, 0, 0), nullptr);
}

// ---- icons of windows -------------------------------------------------------------------------
class WindowIconTest : public WinTest {};

TEST_F(WindowIconTest, SetIconReturnsThePreviousAndTheCaptionShowsTheSmallIcon) {
  HWND h = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, MakeRect(10, 10, 210, 110), nullptr, 0, "Title");
  // Blue for the big icon and red for the small one, so a single caption pixel tells which of them
  // was drawn.
  HICON big = CreateIconFromImage(TRawImage(32, 32, kBlue));
  HICON small = CreateIconFromImage(TRawImage(16, 16, kRed));
  EXPECT_EQ(SendMessage(h, WM_SETICON, ICON_BIG, LPARAM(big)), 0);
  // ICON_SMALL2 falls back to the big icon when no small one is set, while ICON_SMALL reports only
  // what was set itself and gives 0.
  EXPECT_EQ(SendMessage(h, WM_GETICON, ICON_SMALL2, 0), LPARAM(big));  // no small one yet
  EXPECT_EQ(SendMessage(h, WM_GETICON, ICON_SMALL, 0), 0);
  UpdateAllWindows();
  cairo_surface_t* s = GetWindowSurface(h);
  ASSERT_NE(s, nullptr);
  int f = GetSystemMetrics(SM_CXFRAME);
  // Reads the window's surface memory directly, so cairo has to be flushed first. Rows are found
  // by the stride in bytes, and the top byte is masked off because only the colour is compared.
  // The surface is fetched once and read again after each repaint.
  auto pixel = [&](int x, int y) {
    cairo_surface_flush(s);
    auto* data = cairo_image_surface_get_data(s);
    return reinterpret_cast<std::uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x] & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(f + 10, f + 9), 0x0000FFu);  // the big icon, shrunk
  EXPECT_EQ(SendMessage(h, WM_SETICON, ICON_SMALL, LPARAM(small)), 0);
  UpdateAllWindows();
  EXPECT_EQ(pixel(f + 10, f + 9), 0xFF0000u);
  EXPECT_EQ(SendMessage(h, WM_GETICON, ICON_SMALL2, 0), LPARAM(small));
  // Setting 0 removes the icon and returns the one that was set. With the small and then the big
  // icon gone, the caption pixel must be neither red nor blue.
  EXPECT_EQ(SendMessage(h, WM_SETICON, ICON_SMALL, 0), LPARAM(small));
  EXPECT_EQ(SendMessage(h, WM_SETICON, ICON_BIG, 0), LPARAM(big));
  UpdateAllWindows();
  EXPECT_NE(pixel(f + 10, f + 9), 0xFF0000u);
  EXPECT_NE(pixel(f + 10, f + 9), 0x0000FFu);
  // The test made these icons and destroys them itself, after they have been taken off the window.
  DestroyIcon(big);
  DestroyIcon(small);
  // A destroyed icon still set on a window is not drawn.
  HICON gone = CreateIconFromImage(TRawImage(16, 16, kRed));
  SendMessage(h, WM_SETICON, ICON_SMALL, LPARAM(gone));
  DestroyIcon(gone);
  // The caption belongs to the frame, so RDW_FRAME is needed for it to be painted again, and it
  // takes effect only together with RDW_INVALIDATE.
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  UpdateAllWindows();
  EXPECT_NE(pixel(f + 10, f + 9), 0xFF0000u);
}

// A folder, a FIFO or an endless device named as an image file: no handle and no hang.
TEST(Resources, LoadFromFileRefusesOddFilesWithoutBlocking) {
  const TTempFolder folder("lorm-loadimage");
  ASSERT_TRUE(folder.Made()) << folder.Error();
  const std::string dir = folder.Path(), fifo = dir + "/icon.ico";
  ASSERT_TRUE(MakeFifo(fifo));
  for (const std::string& path : {dir, fifo, std::string("/dev/zero")}) {
    for (UINT type : {UINT(IMAGE_BITMAP), UINT(IMAGE_ICON)}) {
      // Starts as a non-null value, so finding nullptr afterwards proves that LoadImage returned
      // and refused the file.
      HANDLE h = reinterpret_cast<HANDLE>(1);
      // Opening a FIFO for reading normally waits for a writer, and /dev/zero never reaches an
      // end, so a plain open and read to the end would hang. The call therefore runs under a guard
      // that is given the FIFO's path.
      ASSERT_TRUE(ReturnsWithoutBlocking(fifo, [&] { h = LoadImage(nullptr, path.c_str(), type, 0, 0, LR_LOADFROMFILE); }))
          << path;
      EXPECT_EQ(h, nullptr) << path;
    }
  }
  // The FIFO has to go first, because rmdir removes only an empty folder.
  std::remove(fifo.c_str());
  ::rmdir(dir.c_str());
}

}  // namespace
