// Glyphs and pictures in stored forms: the binary property Data of bitmaps and pictures,
// in the text and the binary form, and what reading refuses.
#include "ControlsTestSupport.h"

#include "platform/image/BmpCodec.h"
#include "platform/image/IconCodec.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Graphics.h"

namespace {

class StoredPictureTest : public VclTest {};

// A picture whose every pixel differs from its neighbours (opaque unless Alpha).
TRawImage PicturePattern(int w, int h, bool alpha = false) {
  TRawImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.At(x, y) = MakeArgb(alpha ? std::uint8_t(x == 0 ? 0 : 255 - 40 * y) : 255, std::uint8_t(37 * x + 5),
                                std::uint8_t(61 * y + 9), std::uint8_t(13 * (x + y) + 100));
  return image;
}

std::string ByteString(const TByteBuffer& b) { return std::string(b.begin(), b.end()); }

std::string SizePrefix(std::uint32_t n) {
  return std::string{char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
}

std::string HexDigits(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// A form with a speed button (Glyph) and an image (Picture).
struct TPictureForm {
  TForm* Form;
  TSpeedButton* Button;
  TImage* Image;
};

TPictureForm MakePictureForm() {
  auto* form = new TForm(nullptr);
  form->SetName("PicForm");
  auto* button = new TSpeedButton(form);
  button->SetName("Button");
  button->SetParent(form);
  auto* image = new TImage(form);
  image->SetName("Image");
  image->SetParent(form);
  return {form, button, image};
}

// Writes the form in the text or the binary form and reads it into a new form.
TPictureForm StoreAndReadBack(TForm* form, bool binary) {
  TPictureForm back{new TForm(nullptr), nullptr, nullptr};
  if (binary) {
    TMemoryStream s;
    WriteComponent(s, form);
    s.SetPosition(0);
    ReadComponent(s, back.Form);
  } else {
    ReadComponentFromText(WriteComponentToText(form), back.Form);
  }
  back.Button = dynamic_cast<TSpeedButton*>(back.Form->FindComponent("Button"));
  back.Image = dynamic_cast<TImage*>(back.Form->FindComponent("Image"));
  return back;
}

// The value written for a property of a component of the form.
const TFormValue* StoredPropertyValue(const TFormObject& tree, const std::string& component, const std::string& prop) {
  for (const TFormObject& child : tree.Children)
    if (child.Name == component)
      for (const TFormProperty& p : child.Props)
        if (p.Name == prop) return &p.Value;
  return nullptr;
}

void ExpectSamePicturePixels(const TRawImage& got, const TRawImage& want) {
  ASSERT_EQ(got.Width, want.Width);
  ASSERT_EQ(got.Height, want.Height);
  for (int y = 0; y < want.Height; ++y)
    for (int x = 0; x < want.Width; ++x)
      ASSERT_EQ(got.At(x, y), want.At(x, y)) << "pixel " << x << "," << y;
}

// A glyph and a picture of every kind come back pixel for pixel from both forms.
TEST_F(StoredPictureTest, GlyphsAndPicturesRoundTripInTextAndBinaryForms) {
  TIconFile icon;
  icon.Entries.push_back({PicturePattern(16, 16, true)});
  icon.Entries.push_back({PicturePattern(32, 32, true)});
  const std::uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF,
                              ',', 0,   0,   0,   0,   1,   0, 1, 0, 0,    2, 2, 0x44, 1, 0, ';'};
  struct Case {
    const char* Name;
    TByteBuffer File;   // loaded into the picture
    const char* Class;  // the graphic's class
  } cases[] = {
      {"bitmap", EncodeBmp(PicturePattern(5, 3), 24), "TBitmap"},
      {"bitmap with alpha", EncodeBmp(PicturePattern(4, 4, true), 32), "TBitmap"},
      {"png", EncodePng(PicturePattern(6, 2, true)), "TPngImage"},
      {"icon", EncodeIcon(icon), "TIcon"},
      {"jpeg", EncodeJpeg(PicturePattern(8, 8)), "TJPEGImage"},
      {"gif", TByteBuffer(std::begin(gif), std::end(gif)), "TGIFImage"},
  };
  // A glyph of 6574×1 pixels is a file of 0x4D42 bytes: its size prefix starts with "BM".
  const TRawImage glyphs[] = {PicturePattern(7, 5), PicturePattern(6574, 1)};
  ASSERT_EQ(EncodeBmp(glyphs[1]).size(), 0x4D42u);
  for (const Case& c : cases)
    for (bool binary : {false, true})
      for (const TRawImage& glyph : glyphs) {
        SCOPED_TRACE(std::string(c.Name) + (binary ? ", binary form" : ", text form") + ", glyph width " +
                     std::to_string(glyph.Width));
        TPictureForm f = MakePictureForm();
        f.Button->Glyph()->LoadFromRawImage(glyph);
        TMemoryStream file;
        file.WriteBuffer(c.File.data(), int64_t(c.File.size()));
        file.SetPosition(0);
        f.Image->Picture()->LoadFromStream(file);
        TPictureForm back = StoreAndReadBack(f.Form, binary);
        ASSERT_NE(back.Button, nullptr);
        ASSERT_NE(back.Image, nullptr);
        ExpectSamePicturePixels(back.Button->Glyph()->ToRawImage(), glyph);
        TGraphic* g = back.Image->Picture()->GetGraphic();
        ASSERT_NE(g, nullptr);
        EXPECT_STREQ(g->ClassName(), c.Class);
        ExpectSamePicturePixels(g->ToRawImage(), f.Image->Picture()->GetGraphic()->ToRawImage());
        // Read back, the picture writes the same file again.
        TMemoryStream again;
        back.Image->Picture()->SaveToStream(again);
        if (c.Class != std::string("TBitmap")) { EXPECT_EQ(again.Data(), c.File); }
        delete f.Form;
        delete back.Form;
      }
}

// Glyph.Data is the BMP file after its size; Picture.Data the class name as a short
// string, then the graphic's own data. Empty graphics write nothing.
TEST_F(StoredPictureTest, DataHoldsTheSizedBitmapOrTheClassNameAndTheGraphicsData) {
  TPictureForm f = MakePictureForm();
  TWriter empty;
  TFormObject tree = empty.WriteRootComponent(f.Form);
  EXPECT_EQ(StoredPropertyValue(tree, "Button", "Glyph.Data"), nullptr);
  EXPECT_EQ(StoredPropertyValue(tree, "Image", "Picture.Data"), nullptr);

  f.Button->Glyph()->LoadFromRawImage(PicturePattern(3, 2));
  TMemoryStream bmp;
  f.Button->Glyph()->SaveToStream(bmp);
  const std::string file = bmp.DataString();
  ASSERT_EQ(file.substr(0, 2), "BM");
  f.Image->Picture()->Bitmap()->LoadFromRawImage(PicturePattern(3, 2));
  TWriter writer;
  tree = writer.WriteRootComponent(f.Form);
  const TFormValue* glyph = StoredPropertyValue(tree, "Button", "Glyph.Data");
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(glyph->Kind, TFormValue::vkBinary);
  EXPECT_EQ(glyph->Str, SizePrefix(std::uint32_t(file.size())) + file);
  const TFormValue* picture = StoredPropertyValue(tree, "Image", "Picture.Data");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Str, "\x07TBitmap" + SizePrefix(std::uint32_t(file.size())) + file);
  // The text form writes them as hex lines under the property.
  const std::string text = WriteComponentToText(f.Form);
  const std::string firstLine = "    Glyph.Data = {\r\n      " + HexDigits(glyph->Str.substr(0, 32)) + "\r\n";
  EXPECT_NE(text.find(firstLine), std::string::npos);

  const TByteBuffer png = EncodePng(PicturePattern(2, 2));
  TPngImage image;
  image.LoadFromBytes(png);
  f.Image->Picture()->SetGraphic(&image);
  TWriter again;
  tree = again.WriteRootComponent(f.Form);
  picture = StoredPropertyValue(tree, "Image", "Picture.Data");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Str, "\x09TPngImage" + ByteString(png));
  delete f.Form;
}

// A glyph stored as a bare BMP file (no size before it) reads too.
TEST_F(StoredPictureTest, AGlyphStoredAsABareBitmapFileReads) {
  const TRawImage glyph = PicturePattern(4, 3);
  const std::string text = "object PicForm: TForm\n  object Button: TSpeedButton\n    Glyph.Data = {" +
                           HexDigits(ByteString(EncodeBmp(glyph))) + "}\n  end\nend\n";
  TForm form(nullptr);
  ReadComponentFromText(text, &form);
  auto* button = dynamic_cast<TSpeedButton*>(form.FindComponent("Button"));
  ASSERT_NE(button, nullptr);
  ExpectSamePicturePixels(button->Glyph()->ToRawImage(), glyph);
}

// Damaged and hostile data is refused with the stream error naming the property, without
// a crash or an allocation of the size a header claims; the picture keeps what it had.
TEST_F(StoredPictureTest, DamagedOrHostileDataIsRefusedAndThePictureKeepsItsGraphic) {
  const std::string bmp = ByteString(EncodeBmp(PicturePattern(4, 3)));
  const std::string sized = SizePrefix(std::uint32_t(bmp.size())) + bmp;
  // A 24-bit header of the given size with no pixels after it.
  auto header = [](std::int32_t w, std::int32_t h) {
    std::string b = "BM" + SizePrefix(54) + SizePrefix(0) + SizePrefix(54) + SizePrefix(40) +
                    SizePrefix(std::uint32_t(w)) + SizePrefix(std::uint32_t(h));
    b += std::string{1, 0, 24, 0};
    b += std::string(24, '\0');
    return b;
  };
  struct Case {
    const char* Name;
    const char* Property;
    std::string Data;
    const char* Message;  // part of the message (nullptr: any)
  } cases[] = {
      {"glyph without data", "Glyph.Data", "", "Invalid stream format"},
      {"glyph size cut short", "Glyph.Data", sized.substr(0, 3), "Invalid stream format"},
      {"glyph size beyond the data", "Glyph.Data", SizePrefix(std::uint32_t(bmp.size() + 1)) + bmp,
       "Invalid stream format"},
      {"glyph size of 4 GB", "Glyph.Data", SizePrefix(0xFFFFFFFFu) + bmp, "Invalid stream format"},
      {"glyph file cut short", "Glyph.Data", sized.substr(0, sized.size() - 5), nullptr},
      {"glyph not a bitmap", "Glyph.Data", SizePrefix(4) + "abcd", "Bitmap image is not valid"},
      {"glyph of absurd size", "Glyph.Data", header(1000000, 1000000), "Bitmap image is invalid"},
      {"glyph of 8000x8000 without pixels", "Glyph.Data", header(8000, 8000), "Bitmap image is invalid"},
      {"picture without data", "Picture.Data", "", "Invalid stream format"},
      {"picture with an empty class name", "Picture.Data", std::string(1, '\0') + sized, "Invalid stream format"},
      {"picture with an unknown class", "Picture.Data", "\x09TMetafile" + sized, "Invalid stream format"},
      {"picture class name cut short", "Picture.Data", "\x20TBitmap", "Invalid stream format"},
      {"picture bitmap cut short", "Picture.Data", "\x07TBitmap" + sized.substr(0, 40), "Invalid stream format"},
      {"picture png damaged", "Picture.Data", "\x09TPngImage" + std::string("\x89PNG\r\n\x1a\n", 8), nullptr},
      {"picture icon without images", "Picture.Data", "\x05TIcon" + std::string(6, '\0'), nullptr},
  };
  const TRawImage kept = PicturePattern(2, 2);
  for (const Case& c : cases)
    for (bool binary : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (binary ? ", binary form" : ", text form"));
      TPictureForm f = MakePictureForm();
      f.Button->Glyph()->LoadFromRawImage(kept);
      f.Image->Picture()->Bitmap()->LoadFromRawImage(kept);
      const bool glyph = c.Property[0] == 'G';
      const std::string text = std::string("object PicForm: TForm\n  inherited ") +
                               (glyph ? "Button: TSpeedButton" : "Image: TImage") + "\n    " + c.Property + " = {" +
                               HexDigits(c.Data) + "}\n  end\nend\n";
      try {
        if (binary) {
          TStringStream s(ObjectTextToBinary(text));
          ReadComponent(s, f.Form);
        } else {
          ReadComponentFromText(text, f.Form);
        }
        ADD_FAILURE() << "read without error";
      } catch (const EReadError& e) {
        const std::string where = std::string("Error reading ") + (glyph ? "Button." : "Image.") + c.Property;
        EXPECT_NE(e.Message().find(where), std::string::npos) << e.Message();
        if (c.Message) { EXPECT_NE(e.Message().find(c.Message), std::string::npos) << e.Message(); }
      }
      ExpectSamePicturePixels(f.Button->Glyph()->ToRawImage(), kept);
      ASSERT_NE(f.Image->Picture()->GetGraphic(), nullptr);
      EXPECT_STREQ(f.Image->Picture()->GetGraphic()->ClassName(), "TBitmap");
      ExpectSamePicturePixels(f.Image->Picture()->GetGraphic()->ToRawImage(), kept);
      delete f.Form;
    }
}

// A glyph stored with size 0 is an empty glyph.
TEST_F(StoredPictureTest, AGlyphOfSizeZeroReadsEmpty) {
  TPictureForm f = MakePictureForm();
  f.Button->Glyph()->LoadFromRawImage(PicturePattern(2, 2));
  ReadComponentFromText(
      "object PicForm: TForm\n  inherited Button: TSpeedButton\n    Glyph.Data = {00000000}\n  end\nend\n", f.Form);
  EXPECT_TRUE(f.Button->Glyph()->GetEmpty());
  delete f.Form;
}

}  // namespace
