// The HTML export as a browser shows it: headless Chromium renders a saved grid with a
// picture and Cyrillic text to a screenshot, which is read back pixel by pixel.
#include <cairo.h>

#include <cstdlib>
#include <filesystem>

#include "GridTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {
std::string Chromium() {
  for (const char* name : {"chromium", "chromium-browser"}) {
    const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) == 0) return name;
  }
  return {};
}

class HTMLBrowserTest : public GridTest {};

TEST_F(HTMLBrowserTest, ChromiumShowsThePictureAndTheCyrillicText) {
  const std::string browser = Chromium();
  if (browser.empty()) GTEST_SKIP() << "no chromium";
  const auto dir = TestTempFolderUnlessKept("LORM_KEEP_SHOT") / ("lorm html " + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  grid->SetColCount(3);
  grid->SetRowCount(2);
  grid->SetCellEx(1, 0, "Газ");
  grid->SetCellEx(1, 1, "Метан");
  grid->GetCellProperties(1, 1)->FontStyle = TFontStyles{fsBold};
  TBitmap bmp;
  bmp.SetSize(48, 48);
  bmp.Canvas()->Brush()->SetColor(clRed);
  bmp.Canvas()->FillRect(TRect{0, 0, 48, 48});
  grid->AddBitmap(2, 1, &bmp, false, haLeft, vaTop);
  const std::string html = (dir / "grid.html").string(), png = (dir / "shot.png").string();
  grid->SaveToHTML(html);

  // Its settings, crash reports and caches go to the folder too, not to the user's home.
  const std::string home = (dir / "home").string();
  std::filesystem::create_directories(home);
  const std::string cmd = "HOME='" + home + "' XDG_CONFIG_HOME='" + home + "/.config' XDG_CACHE_HOME='" + home +
                          "/.cache' timeout 90 " + browser +
                          " --headless --no-sandbox --disable-gpu --disable-dev-shm-usage --no-first-run"
                          " --allow-file-access-from-files --hide-scrollbars --window-size=480,240"
                          " --user-data-dir='" + (dir / "profile").string() + "' --screenshot='" + png +
                          "' 'file://" + html + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int red = 0, dark = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (r > 200 && g < 60 && b < 60) ++red;
      if (r < 80 && g < 80 && b < 80) ++dark;
    }
  cairo_surface_destroy(s);
  // The picture arrives whole (48 x 48, JPEG edges aside); the text draws glyphs.
  EXPECT_GT(red, 40 * 40);
  EXPECT_GT(dark, 60);
  if (!std::getenv("LORM_KEEP_SHOT")) std::filesystem::remove_all(dir);
}
}  // namespace
