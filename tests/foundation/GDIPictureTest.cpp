// Tests of TGDIPPicture: the file bytes kept unchanged, the stored "Data" property,
// loading, assigning, notifications and drawing (PNG scaled, BMP at its own size with
// automatic transparency).
#include "foundation/GDIPicture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/image/PngCodec.h"
#include "platform/image/Resources.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/TempFolder.h"

namespace {

// A 4×4 PNG: left half red, right half blue, the bottom-right pixel half transparent.
TByteBuffer SamplePng() {
  // The image starts fully red, so the loop below has to paint just columns 2 and 3.
  TRawImage img(4, 4, MakeArgb(255, 255, 0, 0));
  for (int y = 0; y < 4; ++y)
    for (int x = 2; x < 4; ++x) img.At(x, y) = MakeArgb(255, 0, 0, 255);
  // One pixel with alpha 128 lets the decoding test tell whether partial transparency survives.
  img.At(3, 3) = MakeArgb(128, 0, 0, 255);
  return EncodePng(img);
}

// A 4×4 BMP: lime with a fuchsia bottom-left pixel (the automatic transparent colour).
std::string SampleBmp() {
  TBitmap bmp(4, 4);
  bmp.Canvas()->Brush()->SetColor(clLime);
  bmp.Canvas()->FillRect(TRect{0, 0, 4, 4});
  bmp.Canvas()->SetPixel(0, 3, clFuchsia);
  TMemoryStream s;
  bmp.SaveToStream(s);
  return s.DataString();
}

// Makes encoded bytes comparable with the DataString of a stream; the range constructor keeps NUL
// bytes.
std::string AsString(const TByteBuffer& b) { return std::string(b.begin(), b.end()); }

// A failed write is recorded with EXPECT because ASSERT cannot be used in a function that returns
// a value. The path comes back either way, and removing the file is left to the caller.
std::string TempFile(const std::string& name, const std::string& bytes) {
  const std::string path = TestTempDir() + "gdipicture_" + name;
  EXPECT_EQ(WriteTestFile(path, bytes), "");
  return path;
}

// Records the binary property a picture defines and lets the test run its procedures.
class RecordingFiler : public TFiler {
public:
  // Ordinary properties are ignored, so what the tests see comes from DefineBinaryProperty alone.
  void DefineProperty(const std::string&, const TReaderProc&, const TWriterProc&, bool) override {}
  void DefineBinaryProperty(const std::string& Name, const TStreamProc& Read, const TStreamProc& Write,
                            bool HasData) override {
    // A second call replaces all four fields. The stored procedures work on the picture that
    // defined them, so that picture must still exist when they are run.
    name = Name;
    read = Read;
    write = Write;
    hasData = HasData;
  }
  std::string name;
  TStreamProc read, write;
  bool hasData = false;
};

// DefineProperties is reached from inside a derived class, which works even where it is not
// public.
struct PictureProbe : TGDIPPicture {
  void Define(TFiler* f) { DefineProperties(f); }
};

}  // namespace

TEST(GDIPicture, BytesAreKeptUnchangedAndSizeComesFromDecoding) {
  const std::string png = AsString(SamplePng());
  TGDIPPicture pic;
  EXPECT_TRUE(pic.GetEmpty());
  TStringStream in(png);
  pic.LoadFromStream(in);
  EXPECT_FALSE(pic.GetEmpty());
  EXPECT_EQ(pic.GetWidth(), 4);
  EXPECT_EQ(pic.GetHeight(), 4);
  TMemoryStream out;
  pic.SaveToStream(out);
  EXPECT_EQ(out.DataString(), png);
  // Null streams are ignored in both directions: nothing fails, and the check two lines down finds
  // the bytes unchanged.
  pic.SaveToStream(static_cast<TStream*>(nullptr));
  pic.LoadFromStream(static_cast<TStream*>(nullptr));
  EXPECT_EQ(pic.DataStream().DataString(), png);

  const TRawImage raw = pic.ToRawImage();
  ASSERT_EQ(raw.Width, 4);
  EXPECT_EQ(raw.At(0, 0), MakeArgb(255, 255, 0, 0));
  EXPECT_EQ(raw.At(3, 0), MakeArgb(255, 0, 0, 255));
  // The alpha of 128 comes through decoding as it was, neither rounded to opaque nor dropped.
  EXPECT_EQ(ArgbAlpha(raw.At(3, 3)), 128);
}

TEST(GDIPicture, StoredDataPropertyRoundTrip) {
  const std::string png = AsString(SamplePng());
  PictureProbe empty;
  RecordingFiler filer;
  empty.Define(&filer);
  EXPECT_EQ(filer.name, "Data");
  // An empty picture still defines the property but reports no data, which tells a writer that
  // there is nothing to store.
  EXPECT_FALSE(filer.hasData);

  PictureProbe source;
  TStringStream in(png);
  source.LoadFromStream(in);
  // The filer now holds the procedures of source in place of those of empty. The bytes must be
  // written out before target defines its own below.
  source.Define(&filer);
  EXPECT_TRUE(filer.hasData);
  TMemoryStream stored;
  filer.write(stored);
  EXPECT_EQ(stored.DataString(), png);

  // Reading the stored form does not compute the size.
  PictureProbe target;
  target.Define(&filer);
  // Writing left the position at the end of the stream, so it has to go back to the start before
  // reading.
  stored.SetPosition(0);
  filer.read(stored);
  EXPECT_FALSE(target.GetEmpty());
  // The picture already has its bytes here, yet its size is still 0 by 0. Code that needs the size
  // after reading a stored picture has to call GetImageSizes first, as the next step does.
  EXPECT_EQ(target.GetWidth(), 0);
  EXPECT_EQ(target.GetHeight(), 0);
  EXPECT_TRUE(target.GetImageSizes());
  EXPECT_EQ(target.GetWidth(), 4);
  EXPECT_EQ(target.DataStream().DataString(), png);
}

TEST(GDIPicture, NotificationOrder) {
  const std::string path = TempFile("order.png", AsString(SamplePng()));
  TGDIPPicture pic;
  std::vector<std::string> log;
  // Both handlers write to one log, so the test sees the order of the events and not just that
  // they fired.
  pic.OnChange = [&](TObject*) { log.push_back("change"); };
  pic.OnClear = [&](TObject*) { log.push_back("clear"); };
  pic.LoadFromFile(path);
  EXPECT_EQ(log, (std::vector<std::string>{"clear", "change"}));
  EXPECT_EQ(pic.GetWidth(), 4);
  log.clear();
  pic.Assign(nullptr);
  // The order is reversed compared with loading a file: assigning nothing reports the change first
  // and the clearing second.
  EXPECT_EQ(log, (std::vector<std::string>{"change", "clear"}));
  EXPECT_TRUE(pic.GetEmpty());
  EXPECT_TRUE(pic.DataStream().Data().empty());
  std::remove(path.c_str());
}

TEST(GDIPicture, FailedFileLoadLeavesAnEmptyPictureQuietly) {
  TGDIPPicture pic;
  TStringStream in(AsString(SamplePng()));
  pic.LoadFromStream(in);
  // Counting starts after the successful load, so the 0 at the end speaks for the failed load
  // alone.
  int events = 0;
  pic.OnChange = [&](TObject*) { ++events; };
  pic.OnClear = [&](TObject*) { ++events; };
  // The load neither throws nor notifies, yet the earlier picture is lost. GetEmpty is the way for
  // a caller to notice the failure.
  EXPECT_NO_THROW(pic.LoadFromFile(TestTempDir() + "gdipicture_missing.png"));
  EXPECT_TRUE(pic.GetEmpty());
  EXPECT_EQ(events, 0);
}

TEST(GDIPicture, AssignFromPicturesAndBitmaps) {
  TGDIPPicture source;
  TStringStream in(AsString(SamplePng()));
  source.LoadFromStream(in);

  TGDIPPicture copy;
  copy.Assign(&source);
  EXPECT_FALSE(copy.GetEmpty());
  EXPECT_EQ(copy.GetWidth(), 4);
  EXPECT_EQ(copy.DataStream().DataString(), source.DataStream().DataString());

  TGDIPPicture none;
  // Assigning a picture without bytes empties the target; the earlier content does not linger.
  copy.Assign(&none);  // a picture with no bytes
  EXPECT_TRUE(copy.GetEmpty());

  TBitmap bmp(3, 2);
  copy.Assign(&bmp);
  EXPECT_FALSE(copy.GetEmpty());
  EXPECT_EQ(copy.GetWidth(), 3);
  EXPECT_EQ(copy.GetHeight(), 2);
  // A bitmap is kept as the bytes of a BMP file, which begin with "BM", so the picture always
  // holds file data and not a live bitmap.
  EXPECT_EQ(copy.DataStream().DataString().substr(0, 2), "BM");

  TPicture holder;
  holder.SetGraphic(&bmp);
  // A TPicture is looked into: the graphic it holds is taken, and one that holds none empties the
  // target.
  copy.Assign(&holder);
  EXPECT_FALSE(copy.GetEmpty());
  EXPECT_EQ(copy.GetWidth(), 3);
  TPicture blank;
  copy.Assign(&blank);
  EXPECT_TRUE(copy.GetEmpty());

  // A source it cannot take: an error, and the picture is kept.
  copy.Assign(&source);
  TStringList other;
  // The refusal comes before anything is cleared, as the two checks after it show.
  EXPECT_THROW(copy.Assign(&other), EConvertError);
  EXPECT_FALSE(copy.GetEmpty());
  EXPECT_EQ(copy.DataStream().DataString(), source.DataStream().DataString());
}

TEST(GDIPicture, LoadFromUrlResourcesAndFiles) {
  const std::string png = AsString(SamplePng());
  const TByteBuffer bytes = SamplePng();
  // The same bytes are registered under a name and under a number, so both ways of lookup can be
  // checked against one picture.
  RegisterResource(RT_RCDATA, "GDIPICTEST", TBytesView(bytes));
  RegisterResource(RT_RCDATA, 4711, TBytesView(bytes));

  TGDIPPicture pic;
  pic.LoadFromURL("http://example.invalid/a.png");
  EXPECT_TRUE(pic.GetEmpty());
  // An address with no resource name is ignored without an exception.
  pic.LoadFromURL("res://");
  EXPECT_TRUE(pic.GetEmpty());
  pic.LoadFromURL("res://GDIPICTEST");
  EXPECT_FALSE(pic.GetEmpty());
  EXPECT_EQ(pic.GetWidth(), 4);
  pic.LoadFromURL("http://example.invalid/b.png");  // a web address leaves it as it was
  EXPECT_FALSE(pic.GetEmpty());

  TGDIPPicture byName;
  // An unknown name leaves the picture empty quietly, whereas an unknown number, a few lines
  // below, throws EResNotFound.
  byName.LoadFromResourceName(nullptr, "NO_SUCH_PICTURE");
  EXPECT_TRUE(byName.GetEmpty());
  TGDIPPicture byId;
  byId.LoadFromResourceID(nullptr, 4711);
  EXPECT_EQ(byId.DataStream().DataString(), png);
  EXPECT_THROW(byId.LoadFromResourceID(nullptr, 4712), EResNotFound);

  const std::string path = TempFile("url.png", png);
  TGDIPPicture fromFile;
  fromFile.LoadFromURL("FILE://" + path);
  EXPECT_EQ(fromFile.DataStream().DataString(), png);
  std::remove(path.c_str());
  // The registrations do not end with the pictures that used them, so they are taken back here for
  // the tests that follow.
  UnregisterResource(RT_RCDATA, "GDIPICTEST");
  UnregisterResource(RT_RCDATA, 4711);
}

TEST(GDIPicture, DrawsPngScaledAndBmpAtItsOwnSizeWithTransparency) {
  TBitmap target(60, 30);
  TCanvas* c = target.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect{0, 0, 60, 30});

  TGDIPPicture png;
  TStringStream in(AsString(SamplePng()));
  png.LoadFromStream(in);
  // The rectangle is 8 pixels wide and the picture 4, so each source pixel covers 2 by 2 on the
  // canvas.
  c->StretchDraw(TRect{2, 2, 10, 10}, &png);  // twice the picture's size

  TGDIPPicture bmp;
  TStringStream bin(SampleBmp());
  bmp.LoadFromStream(bin);
  EXPECT_EQ(bmp.GetWidth(), 4);
  c->StretchDraw(TRect{20, 2, 40, 22}, &bmp);  // drawn unscaled at the top-left

  const TByteBuffer shot = EncodePng(target.ToRawImage());
  // The drawn canvas is left on disk to be looked at; the checks below read the canvas itself.
  TempFile("draw.png", AsString(shot));

  // The mask drops the top byte, so the results compare directly with plain colour constants.
  auto at = [&](int x, int y) { return c->GetPixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(at(3, 3), clRed);
  EXPECT_EQ(at(4, 8), clRed);    // scaled: the left half covers 2..5
  EXPECT_EQ(at(8, 3), clBlue);   // the right half 6..9
  EXPECT_EQ(at(11, 5), clWhite);
  EXPECT_EQ(at(21, 2), clLime);
  EXPECT_EQ(at(23, 5), clLime);
  // The fuchsia pixel at (0, 3) of the bitmap lands at 20 + 0 and 2 + 3, where the white ground
  // must show.
  EXPECT_EQ(at(20, 5), clWhite);  // the bottom-left colour is transparent
  // The bitmap is 4 pixels wide from 20, so 24 is the first column outside it although the
  // rectangle reaches 40.
  EXPECT_EQ(at(24, 2), clWhite);  // not stretched
  EXPECT_EQ(at(30, 10), clWhite);

  // Straight onto a GDI+ surface at its own size.
  TGPBitmap surface(10, 10);
  TGPGraphics g(&surface);
  // The picture covers 3 to 6 in both directions. The probes below take its first and last column
  // and then column 7, which must still be fully transparent.
  png.DrawImage(&g, 3, 3);
  ARGB px = 0;
  ASSERT_EQ(surface.GetPixel(3, 3, px), Ok);
  EXPECT_EQ(px, 0xFFFF0000u);
  ASSERT_EQ(surface.GetPixel(6, 3, px), Ok);
  EXPECT_EQ(px, 0xFF0000FFu);
  ASSERT_EQ(surface.GetPixel(7, 3, px), Ok);
  EXPECT_EQ(GetAlpha(px), 0);
  TGDIPPicture empty;
  empty.DrawImage(&g, 0, 0);  // nothing, no failure
  EXPECT_EQ(g.GetLastStatus(), Ok);
}

TEST(GDIPicture, AFifoNamedAsAPictureLeavesItEmptyWithoutBlocking) {
  const TTempFolder folder("lorm-gdipicture");
  ASSERT_TRUE(folder.Made()) << folder.Error();
  const std::string fifo = folder / "image.png";
  // Opening a FIFO for reading normally waits for a writer, and none exists here.
  ASSERT_TRUE(MakeFifo(fifo));
  TGDIPPicture pic;
  // ASSERT is used because the check after it means nothing if the load did not come back by
  // itself.
  ASSERT_TRUE(ReturnsWithoutBlocking(fifo, [&] { pic.LoadFromFile(fifo); }));
  EXPECT_TRUE(pic.GetEmpty());
}
