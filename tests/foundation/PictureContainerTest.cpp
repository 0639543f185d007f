// Tests of the mark-up pictures (GIF frames and animation steps, loading by address),
// the picture cache and container, how mark-up text reaches them, and TDizImage.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Deahtml.h"
#include "foundation/DizImage.h"
#include "foundation/PictureContainer.h"
#include "platform/image/PngCodec.h"
#include "platform/image/Resources.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "tests/support/TempFolder.h"

namespace {

// A GIF of a 4 × 2 logical screen with one 1 × 1 frame per entry: (left, top, delay, colour index).
TByteBuffer AnimatedGif(std::initializer_list<std::array<int, 4>> frames) {
  // The 4 and the 2 in the header are the screen size that GetMaxWidth and GetMaxHeight report
  // later, whatever the size of the frames.
  TByteBuffer b = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 2, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0};
  for (const auto& f : frames) {
    // The delay goes into a single byte, so a test can ask for at most 255.
    const std::uint8_t gce[] = {0x21, 0xF9, 4, 0, std::uint8_t(f[2]), 0, 0, 0};
    b.insert(b.end(), std::begin(gce), std::end(gce));
    // Left and top are one byte each as well, and each frame is a single pixel. That is enough to
    // tell frames apart by offset and colour.
    const std::uint8_t desc[] = {0x2C, std::uint8_t(f[0]), 0, std::uint8_t(f[1]), 0, 1, 0, 1, 0, 0};
    b.insert(b.end(), std::begin(desc), std::end(desc));
    // Any non-zero colour entry picks the second colour, black; 0 picks white.
    const std::uint8_t data[] = {2, 2, std::uint8_t(f[3] ? 0x4C : 0x44), 0x01, 0};
    b.insert(b.end(), std::begin(data), std::end(data));
  }
  b.push_back(0x3B);
  return b;
}

TByteBuffer Png(int w, int h, std::uint32_t color) { return EncodePng(TRawImage(w, h, color)); }

void Load(TGraphic& g, const TByteBuffer& bytes) {
  TMemoryStream s;
  // An empty buffer may have a null data pointer, so nothing is written for it and the picture
  // gets an empty stream.
  if (!bytes.empty()) s.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  // The write leaves the position at the end, so the stream is rewound before the picture reads
  // it.
  s.SetPosition(0);
  g.LoadFromStream(s);
}

// Changes a to z and leaves other bytes alone, so UTF-8 letters in a path stay as they are.
std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

std::string TempFile(const std::string& name, const TByteBuffer& bytes) {
  const std::string path = TestTempDir() + name;
  EXPECT_EQ(WriteTestFile(path, bytes), "");
  return path;
}

}  // namespace

// ---- GIF frames ----------------------------------------------------------------------------------------

TEST(HTMLPicture, GifFramesAndTheirOffsets) {
  THTMLPicture p;
  Load(p, AnimatedGif({{0, 0, 10, 0}, {2, 1, 20, 1}, {3, 0, 30, 0}}));
  EXPECT_TRUE(p.IsGIFFile());
  EXPECT_EQ(p.GetFrameCount(), 3);
  EXPECT_EQ(p.GetFrameTime(1), 10);
  EXPECT_EQ(p.GetFrameTime(3), 30);
  // Frames count from 1, and a number past the last one gives -1 instead of failing.
  EXPECT_EQ(p.GetFrameTime(4), -1);
  // GetWidth tells the size of the current frame, 1, while the maximum is that of the whole
  // screen, 4 by 2.
  EXPECT_EQ(p.GetWidth(), 1);
  EXPECT_EQ(p.GetMaxWidth(), 4);
  EXPECT_EQ(p.GetMaxHeight(), 2);
  p.SetFrame(2);
  EXPECT_EQ(p.FrameLeft, 2);
  EXPECT_EQ(p.FrameTop, 1);
  // Frames 1 and 3 use the other colour, so black proves that the picture moved to frame 2.
  EXPECT_EQ(p.ToRawImage().At(0, 0) & 0xFFFFFF, 0u);  // frame 2's own black pixel
  p.SetFrame(3);
  // From the last of three frames the next one is 1, and stepping back from 1 leads to 3.
  p.FrameNext();
  EXPECT_EQ(p.GetFrame(), 1);
  p.FramePrev();
  EXPECT_EQ(p.GetFrame(), 3);
}

TEST(HTMLPicture, StepFollowsTheFrameDelays) {
  THTMLPicture p;
  Load(p, AnimatedGif({{0, 0, 10, 0}, {0, 0, 20, 1}, {0, 0, 30, 0}}));
  // After the first change the next ones follow 2, 3 and 1 calls later, which matches the delays
  // of 20, 30 and 10 of the frames shown in between.
  const struct {
    bool changed;
    int frame;
  } steps[] = {// one step is a tenth of a second: frame 2 at 10, 3 at 30, 1 at 60, 2 at 70
               {false, 1}, {false, 1}, {true, 2}, {false, 2}, {true, 3}, {false, 3}, {false, 3}, {true, 1}, {true, 2}};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(p.Step(), steps[i].changed) << "step " << i;
    EXPECT_EQ(p.GetFrame(), steps[i].frame) << "step " << i;
  }
}

TEST(HTMLPicture, NewBytesStartTheAnimationOver) {
  THTMLPicture p;
  Load(p, AnimatedGif({{0, 0, 10, 0}, {0, 0, 20, 1}}));
  // Moving off frame 1 first makes the check below meaningful: the new bytes must bring the number
  // back to 1.
  p.SetFrame(2);
  Load(p, Png(3, 2, 0xFF00FF00));
  EXPECT_EQ(p.GetFrame(), 1);
  // A picture that is not a GIF has no frame count, which is told by -1 and not by 0 or 1, and
  // Step then reports no change.
  EXPECT_EQ(p.GetFrameCount(), -1);
  EXPECT_FALSE(p.Step());
  EXPECT_EQ(p.GetWidth(), 3);
}

TEST(HTMLPicture, DamagedGifsNeverReadPastTheirBytes) {
  const TByteBuffer gif = AnimatedGif({{0, 0, 10, 0}, {2, 1, 20, 1}, {3, 0, 30, 0}});
  // The file is cut at each length from 0 to one byte short of whole, so the data ends once inside
  // every field.
  for (std::size_t n = 0; n < gif.size(); ++n) {
    THTMLPicture p;
    const TByteBuffer part(gif.begin(), gif.begin() + std::ptrdiff_t(n));
    try {
      Load(p, part);
    } catch (const Exception& e) {
      // rfind with position 0 tests for a prefix. A cut file may load or may throw, but an
      // exception has to carry this message.
      EXPECT_EQ(std::string(e.what()).rfind("Could not load image", 0), 0u) << e.what();
    }
    // These are called even after a failed load. Their answers do not matter here, only that they
    // cope with a cut file.
    p.GetFrameCount();
    p.GetFrameTime(3);
  }
  THTMLPicture four;
  try {
    // Four bytes are too few for the whole signature, so the start "GIF8" must not pass for a GIF.
    Load(four, {'G', 'I', 'F', '8'});
  } catch (const Exception&) {
  }
  EXPECT_FALSE(four.IsGIFFile());
  EXPECT_EQ(four.GetFrameCount(), -1);
}

TEST(HTMLPicture, LoadingByAddress) {
  const std::string path = TempFile("deahtml_picture.png", Png(5, 4, 0xFF0000FF));
  THTMLPicture file;
  file.LoadFromURL("file://" + path);
  EXPECT_FALSE(file.GetEmpty());
  EXPECT_EQ(file.GetWidth(), 5);
  EXPECT_EQ(file.SourceName, "file://" + path);
  THTMLPicture web;
  // With background loading off, the load is finished when LoadFromURL returns and the checks need
  // not wait.
  web.AsyncDownload = false;
  web.LoadFromURL("http://example.invalid/x.png");
  EXPECT_TRUE(web.GetEmpty());
  // The address is recorded although no picture came of it.
  EXPECT_EQ(web.SourceName, "http://example.invalid/x.png");
  THTMLPicture missing;
  // A file that does not exist leaves the picture empty without an exception, while unreadable
  // bytes from a stream throw, as the last check shows.
  missing.LoadFromFile(path + ".none");
  EXPECT_TRUE(missing.GetEmpty());
  THTMLPicture bad;
  EXPECT_THROW(Load(bad, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}), Exception);
}

TEST(HTMLPicture, AssignCopiesAndForeignSourcesEmpty) {
  THTMLPicture a, b;
  Load(a, Png(2, 2, 0xFFFF0000));
  a.SetStretched(true);
  a.SourceName = "RES://X";
  b.Assign(&a);
  EXPECT_FALSE(b.GetEmpty());
  EXPECT_TRUE(b.GetStretched());
  EXPECT_EQ(b.SourceName, "RES://X");
  TBitmap bmp(2, 2);
  // A source of another class empties the picture and does not throw. That differs from
  // TGDIPPicture, which stores a bitmap as BMP bytes.
  b.Assign(&bmp);
  EXPECT_TRUE(b.GetEmpty());
  b.Assign(nullptr);
  EXPECT_TRUE(b.GetEmpty());
  EXPECT_EQ(b.DataStream().Data().size(), 0u);
}

// ---- cache and container ----------------------------------------------------------------------------------

TEST(PictureStores, ContainerFindsNamesInAnyCase) {
  TPictureContainer container(nullptr);
  TPictureItem* first = container.Items()->Add();
  first->Name = "Logo";
  TPictureItem* second = container.Items()->Add();
  // The second name differs from the first only in case. The search returns the earlier item even
  // for "logo", which is the exact name of the later one, so the later one cannot be reached by
  // name.
  second->Name = "logo";
  EXPECT_EQ(container.FindPicture("LOGO"), first->Picture());
  EXPECT_EQ(container.FindPicture("logo"), first->Picture());
  EXPECT_EQ(container.FindPicture("none"), nullptr);
  EXPECT_EQ(container.GetVersion(), "1.0.0.0");
}

TEST(PictureStores, CacheKeysAreExactAndReplacedPicturesAreFreed) {
  THTMLPictureCache cache;
  THTMLPicture* p = cache.AddPicture();
  p->SourceName = "RES://A";
  EXPECT_EQ(cache.FindPicture("RES://A"), p);
  // The cache compares addresses exactly, unlike the container, so whoever fills it must use the
  // same spelling as the lookup.
  EXPECT_EQ(cache.FindPicture("res://A"), nullptr);
  // The cache takes over the new picture as well as freeing the old one, so p must not be used
  // after this line.
  cache.SetPicture(0, new THTMLPicture());  // the old one is freed (the leak checker would tell)
  EXPECT_EQ(cache.FindPicture("RES://A"), nullptr);
  EXPECT_FALSE(cache.Animate());
  cache.ClearPictures();
  EXPECT_EQ(cache.Count(), 0);
}

namespace {

struct TPaint {
  // The canvas is wide enough for two of the small test pictures side by side.
  std::unique_ptr<TBitmap> bmp = std::make_unique<TBitmap>(200, 40);
  TPaint() {
    bmp->Canvas()->Brush()->SetColor(clWhite);
    bmp->Canvas()->FillRect(TRect{0, 0, 200, 40});
  }
  // Runs mark-up through HTMLDrawEx and returns the width it reports, so a picture that is drawn
  // shows up as its own width and one that is not as 0. The other outputs are required by the call
  // and are discarded.
  int Draw(const std::string& text, THTMLPictureCache* cache, TPictureContainer* container = nullptr) {
    std::string a, plain, focused, title, id, value, type;
    int ex = 0, ey = 0, links = 0, hit = 0;
    TRect hot{}, ctrl{};
    HTMLDrawEx(bmp->Canvas(), text, TRect{0, 0, 200, 40}, nullptr, -1, -1, -1, 0, 0, false, false, false, false,
               true, false, true, false, 1.0, clBlue, clNone, clNone, clGray, a, plain, focused, title, ex, ey, links,
               hit, hot, ctrl, id, value, type, cache, container, nullptr);
    return ex;
  }
};

}  // namespace

TEST(PictureStores, MarkupNeverReadsFilesOrFetches) {
  const std::string path = TempFile("deahtml_secret.png", Png(12, 12, 0xFF000000));
  THTMLPictureCache cache;
  TPaint paint;
  EXPECT_EQ(paint.Draw("<IMG SRC=\"FILE://" + path + "\">", &cache), 0);
  // The address is turned down before anything is stored, so not even an empty entry appears.
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(paint.Draw("<img src=\"http://example.invalid/a.png\">", &cache), 0);
  // The web address does leave an entry, but an empty one. ASSERT guards the access to entry 0 in
  // the next check.
  ASSERT_EQ(cache.Count(), 1);
  EXPECT_TRUE(cache.GetPicture(0)->GetEmpty());
  // A file the program registers is shown (the grid variant reads SRC upper-cased).
  THTMLPicture* registered = cache.AddPicture();
  // The program itself may load a file by address; the limit applies to addresses that come from
  // the text.
  registered->LoadFromURL("FILE://" + path);
  // LoadFromURL has stored the address as given. It is replaced by the upper-cased form because
  // the cache compares exactly and the drawing code looks for that form.
  registered->SourceName = "FILE://" + AsciiUpper(path);
  EXPECT_EQ(paint.Draw("<IMG SRC=\"FILE://" + path + "\">", &cache), 12);
}

TEST(PictureStores, MarkupLoadsResourcesOncePerAddress) {
  const TByteBuffer png = Png(7, 3, 0xFF00FF00);
  RegisterResource(RT_RCDATA, "DEAHTMLTESTPIC", TBytesView(png.data(), png.size()));
  THTMLPictureCache cache;
  TPaint paint;
  // The two spellings become one address, so the second image finds the first one's entry. Both
  // are drawn, 7 + 7 = 14 wide, from a single picture.
  EXPECT_EQ(paint.Draw("<IMG SRC=\"res://DeahtmlTestPic\"><IMG SRC=\"RES://DEAHTMLTESTPIC\">", &cache), 14);
  EXPECT_EQ(cache.Count(), 1);
  UnregisterResource(RT_RCDATA, "DEAHTMLTESTPIC");
}

TEST(PictureStores, MarkupPicturesInTheCacheAreBounded) {
  THTMLPictureCache cache;
  // This entry is added by the program and not by mark-up, so it must neither count towards the
  // limit nor be pushed out.
  cache.AddPicture()->SourceName = "mine";
  TPaint paint;
  std::string text;
  // Each address is different, so nothing is reused and the text asks for 40 pictures more than
  // the limit allows.
  for (int i = 0; i < THTMLPictureCache::kMarkupPictureLimit + 40; ++i)
    text += "<IMG SRC=\"http://h.invalid/" + std::to_string(i) + "\">";
  paint.Draw(text, &cache);
  // The limit for mark-up pictures plus the one added by hand.
  EXPECT_EQ(cache.Count(), THTMLPictureCache::kMarkupPictureLimit + 1);
  EXPECT_NE(cache.FindPicture("mine"), nullptr);
}

// ---- TDizImage -------------------------------------------------------------------------------------------

TEST(DizImage, SizeFromHimetricAndBytesKept) {
  TBitmap bmp(96, 48);
  TMemoryStream file;
  bmp.SaveToStream(file);
  const TByteBuffer bytes(file.Data().begin(), file.Data().end());
  TDizImage image;
  Load(image, bytes);
  EXPECT_EQ(image.GetWidth(), 96);
  EXPECT_EQ(image.GetHeight(), 48);
  // The width comes from the loaded picture, so setting it has no effect.
  image.SetWidth(500);
  EXPECT_EQ(image.GetWidth(), 96);
  TMemoryStream out;
  image.SaveToStream(out);
  EXPECT_EQ(out.Data(), bytes);
  // Small odd sides show rounding errors best. At 96 dots an inch one pixel is about 26.46
  // HIMETRIC units; cut to 26 and converted back with truncation it would become 0.
  for (int side : {1, 3, 37}) {
    TDizImage small;
    Load(small, Png(side, side, 0xFF808080));
    EXPECT_EQ(small.GetWidth(), side);
  }
}

TEST(PictureStores, ItemsAssignOnlyFromItems) {
  TPictureContainer a(nullptr), b(nullptr);
  TPictureItem* item = a.Items()->Add();
  item->Name = "n";
  item->Tag = 7;
  Load(*item->Picture(), Png(2, 2, 0xFFFFFFFF));
  // The items are copied with their tag and picture, and the name lookup works on the copies in
  // any case.
  b.SetItems(a.Items());
  ASSERT_EQ(b.Items()->Count(), 1);
  EXPECT_EQ(b.Items()->GetItem(0)->Tag, 7);
  EXPECT_FALSE(b.FindPicture("N")->GetEmpty());
  TBitmap bmp;
  EXPECT_THROW(item->Assign(&bmp), EInvalidCast);
}

TEST(DizImage, FailedDecodesLeaveItEmpty) {
  const TByteBuffer junk = {'j', 'u', 'n', 'k', 0, 1, 2, 3};
  TDizImage image;
  // A good picture is loaded first, so the emptiness checked below must come from the failed load
  // and not from a fresh object.
  Load(image, Png(2, 2, 0xFFFFFFFF));
  try {
    Load(image, junk);
    // Reached only if the load did not throw. FAIL returns from the test, so the checks after the
    // block are skipped then.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Could not load image. Invalid format");
  }
  EXPECT_TRUE(image.GetEmpty());
  EXPECT_EQ(image.DataStream().Data().size(), 0u);
  TDizImage quiet;
  // The same bytes from a file fail quietly, so the error text reaches a caller only on the stream
  // path.
  quiet.LoadFromFile(TempFile("deahtml_junk.bin", junk));
  EXPECT_TRUE(quiet.GetEmpty());
  TDizImage other;
  Load(other, Png(2, 2, 0xFFFFFFFF));
  TBitmap bmp(2, 2);
  other.Assign(&bmp);
  EXPECT_TRUE(other.GetEmpty());
  EXPECT_EQ(other.DataStream().Data().size(), 0u);
}

// ---- the image control ------------------------------------------------------------------------------------

namespace {

class TPaintableImage : public THTMLImage {
public:
  using THTMLImage::THTMLImage;
  // Lends the target's handle to the control's own canvas for one Paint call. It is taken back
  // afterwards so that the control does not keep a handle belonging to a bitmap that may go first.
  void PaintOn(TCanvas* target) {
    Canvas()->SetHandle(target->GetHandle());
    Paint();
    Canvas()->SetHandle(nullptr);
  }
};

}  // namespace

TEST(HTMLImage, PicturePositions) {
  // A 10-pixel picture on the 40-pixel control covers 30 to 39 at the bottom right and 15 to 24 in
  // the centre, so the probes at 28 and 10 must stay white.
  struct Case {
    TPicturePosition position;
    int pictureSide;
    // An outside point of -1 means that the picture should cover the whole control and there is no
    // uncovered pixel to test.
    TPoint inside, outside;
  } cases[] = {
      {bpTopLeft, 10, {0, 0}, {12, 12}},          {bpBottomRight, 10, {39, 39}, {28, 28}},
      {bpCenter, 10, {20, 20}, {10, 10}},         {bpCenter, 60, {0, 0}, {-1, -1}},  // larger: at (0, 0)
      {bpTiled, 10, {35, 5}, {-1, -1}},           {bpStretched, 10, {39, 0}, {-1, -1}},
  };
  for (const Case& k : cases) {
    TBitmap target(40, 40);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(TRect{0, 0, 40, 40});
    TPaintableImage image(nullptr);
    // The control gets the same 40 by 40 size as the bitmap, so the probe points are the same in
    // both.
    image.SetBounds(0, 0, 40, 40);
    THTMLPicture picture;
    Load(picture, Png(k.pictureSide, k.pictureSide, 0xFFFF0000));
    image.SetHTMLPicture(&picture);
    image.SetPicturePosition(k.position);
    image.PaintOn(target.Canvas());
    EXPECT_EQ(target.Canvas()->GetPixel(k.inside.X, k.inside.Y) & 0xFFFFFF, TColor(clRed)) << int(k.position);
    if (k.outside.X >= 0) {
      EXPECT_EQ(target.Canvas()->GetPixel(k.outside.X, k.outside.Y) & 0xFFFFFF, TColor(clWhite)) << int(k.position);
    }
  }
}

// ---- stored form ------------------------------------------------------------------------------------------

namespace {

class DataFiler : public TFiler {
public:
  void DefineProperty(const std::string&, const TReaderProc&, const TWriterProc&, bool) override {}
  void DefineBinaryProperty(const std::string& Name, const TStreamProc& Read, const TStreamProc& Write,
                            bool HasData) override {
    // Each call replaces what was recorded, so one filer can serve several pictures in turn as
    // long as its procedures are run before the next Define.
    name = Name;
    read = Read;
    write = Write;
    hasData = HasData;
  }
  std::string name;
  TStreamProc read, write;
  bool hasData = false;
};

// Makes the property definition callable from a test, which then plays the part of the reader and
// writer of a form.
struct ContainerPictureProbe : THTMLPicture {
  void Define(TFiler* f) { DefineProperties(f); }
};

}  // namespace

TEST(HTMLPicture, StoredDataIsTheFileBytes) {
  const TByteBuffer gif = AnimatedGif({{0, 0, 10, 0}, {1, 1, 20, 1}});
  ContainerPictureProbe empty;
  DataFiler filer;
  empty.Define(&filer);
  EXPECT_EQ(filer.name, "Data");
  EXPECT_FALSE(filer.hasData);
  ContainerPictureProbe source;
  Load(source, gif);
  source.Define(&filer);
  EXPECT_TRUE(filer.hasData);
  TMemoryStream stored;
  filer.write(stored);
  EXPECT_EQ(stored.Data(), gif);
  ContainerPictureProbe copy;
  // The write procedure of source has already run, so its place can be taken by the read procedure
  // of copy.
  copy.Define(&filer);
  stored.SetPosition(0);
  filer.read(stored);
  EXPECT_FALSE(copy.GetEmpty());
  // The frame count is found from the restored bytes alone; no separate load is needed.
  EXPECT_EQ(copy.GetFrameCount(), 2);
}

// Each download member fires its own event when one is assigned, and nothing without one.
TEST(HTMLPicture, DownloadMembersFireTheirEvents) {
  THTMLPicture pic;
  bool cancel = false;
  // The four calls without handlers must do nothing, and cancel has to keep its false.
  pic.DownLoadCancel(cancel);
  pic.DownLoadComplete();
  pic.DownLoadError(7);
  pic.DownLoadProgress(1, 2);
  EXPECT_FALSE(cancel) << "without handlers nothing changes";
  std::vector<std::string> heard;
  // Cancel is passed by reference, so the value set in the handler reaches the variable of the
  // caller.
  pic.OnDownLoadCancel = [&](TObject* Sender, bool& Cancel) {
    EXPECT_EQ(Sender, &pic);
    heard.push_back("cancel");
    Cancel = true;
  };
  pic.OnDownLoadComplete = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &pic);
    heard.push_back("complete");
  };
  pic.OnDownLoadError = [&](TObject* Sender, int Err) {
    EXPECT_EQ(Sender, &pic);
    heard.push_back("error " + std::to_string(Err));
  };
  pic.OnDownLoadProgress = [&](TObject* Sender, std::uint32_t Size, std::uint32_t Total) {
    EXPECT_EQ(Sender, &pic);
    heard.push_back("progress " + std::to_string(Size) + "/" + std::to_string(Total));
  };
  pic.DownLoadCancel(cancel);
  pic.DownLoadComplete();
  pic.DownLoadError(404);
  pic.DownLoadProgress(512, 4096);
  EXPECT_TRUE(cancel);
  // One entry for each call, in call order, shows that no member fires the event of another and
  // that the numbers arrive unchanged.
  EXPECT_EQ(heard, (std::vector<std::string>{"cancel", "complete", "error 404", "progress 512/4096"}));
}
