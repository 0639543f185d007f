#pragma once
// The one text renderer: a pango font map at 96 DPI over fontconfig, with the repository's
// alias file (fonts.conf) mapping Windows face names to installed fonts. Font
// descriptions, metrics and layouts are cached, so measuring a short string again costs a
// hash lookup. GDI text and GDI+ strings both go through here. UI thread only.
#include <pango/pangocairo.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/GdiTypes.h"

// A resolved font request in device pixels.
// The largest character or cell height asked of the font engine, in pixels: far above any
// screen's text, and within what FreeType scales glyphs to. Asking more of it fails, and
// leaves the face that every size of the family shares unusable for the sizes after it.
constexpr int kFontMapMaxHeight = 16384;

struct FontRequest {
  std::string face;          // Windows face name as given ("Tahoma"); empty = default face
  int emHeight = 13;         // character (em) height in pixels, > 0
  int cellHeight = 0;        // when > 0 and emHeight <= 0: ascent + descent in pixels
  int weight = FW_NORMAL;    // 100..900
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  int escapement = 0;        // tenths of a degree counter-clockwise (drawing rotates)
  int avgWidth = 0;          // requested average character width; 0 = natural
  bool antialias = true;     // false for NONANTIALIASED_QUALITY
  friend bool operator==(const FontRequest&, const FontRequest&) = default;
};

// Metrics in whole pixels, GDI-style: height = ascent + descent, internal leading =
// height - em height.
struct FontMetricsPx {
  int ascent = 0;
  int descent = 0;
  int height = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int underlinePosition = 0;   // pixels below the baseline
  int underlineThickness = 1;
  int strikeoutPosition = 0;   // pixels above the baseline
  bool fixedPitch = false;
  std::string familyUsed;      // the installed family that renders the face
};

// A font resolved once: its id (unique for the run), description, metrics and the pango
// context it is measured and drawn with. Owned by the font map for the whole run.
struct ResolvedFont {
  int id = 0;
  FontRequest request;
  PangoFontDescription* desc = nullptr;
  PangoContext* context = nullptr;
  FontMetricsPx metrics;
  // Windows' cell widths in pixels for the Cyrillic letters U+0401..U+0451 where the face
  // the request names is a bitmap face whose letters are narrower than its stand-in's
  // (0 = keep the stand-in's advance); null for every other font. Texts laid out in the
  // font take these advances, so measuring and drawing agree with Windows.
  const unsigned char* cyrillicCells = nullptr;
  // The font description as an attribute over any text, for itemising a text in the font
  // without a layout.
  PangoAttrList* itemizeAttrs = nullptr;
};

// The resolved font for a request (a hash lookup after the first time).
const ResolvedFont& FontMapResolve(const FontRequest& fontRequest);

// Layout and measurements of one text in one resolved font, cached by font id and text;
// the least recently used entry is evicted when the cache is full (it holds
// kFontMapTextCacheLimit texts ready to draw, laid out or drawn into a mask, and their
// masks within kFontMapTextMaskBudget bytes). A text only measured keeps its advance and character edges without a layout, a
// few hundred bytes against over a kilobyte, and takes that share of the room: the cache
// holds kFontMapMeasuredTextCacheLimit of those in no more memory. The entry is valid until
// the next call that adds an entry; do not modify the layout.
// The cache holds two pages of a grid maximised on a large screen (a 1600x1200 page has
// over a thousand cells): a page refreshed with new texts and back again still draws
// every cell from the cache.
constexpr std::size_t kFontMapTextCacheLimit = 8192;
constexpr std::size_t kFontMapMeasuredTextCacheLimit = 4 * kFontMapTextCacheLimit;
constexpr std::size_t kFontMapTextMaskBudget = std::size_t(16) << 20;
// One shaped run of a text: its glyphs, their font, and where it starts on the line, in
// pango units from the line's start. The glyph string is the cache's (one block, never
// resized): read it only.
struct FontMapRun {
  PangoGlyphString* glyphs = nullptr;
  PangoFont* font = nullptr;
  int start = 0;
};
struct FontMapText {
  PangoLayout* layout = nullptr;  // null for a text only measured, or drawn from its shaped run
  int width = 0;         // advance in pixels
  int baseline = 0;      // pango's baseline from the layout top, pixels
  int inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;  // glyph ink from the layout origin
  std::vector<int> ends;  // cumulative right edges per code point (filled on demand)
  bool endsReady = false;
  // The drawn text as a coverage mask (8-bit pixels, rows of maskStride bytes, a multiple
  // of 4; made on first use, owned by the cache): its pixel (0, 0) lies at (maskX, maskY)
  // from the layout's top-left. One plain block, so that a text leaving the cache frees one
  // block and no surface objects.
  unsigned char* mask = nullptr;
  int maskX = 0, maskY = 0;
  int maskWidth = 0, maskHeight = 0, maskStride = 0;
  // A text drawn once straight from its shaped runs (FontMapTextDrawEntry) keeps those runs
  // instead of a mask until it is drawn again: runCount runs in line order, owned by the
  // cache; maskX .. maskHeight give the box its mask takes, which bounds what the runs draw.
  const FontMapRun* runs = nullptr;
  int runCount = 0;
};
// The entry of a text to draw: laid out, with its ink box and baseline.
FontMapText& FontMapTextEntry(const ResolvedFont& font, std::string_view text);
// The advance of a text in pixels: the cached entry's width. A text the cache does not hold
// is measured from its shaped runs and cached without a layout (laid out only where a
// layout is needed to measure it: several lines, tabs, right-to-left runs). While a
// FontMapMeasureScope is open, a text the cache does not hold is measured without entering
// it, so that measuring many texts once (a whole grid for print) leaves the screen's texts
// cached.
int FontMapTextWidth(const ResolvedFont& font, std::string_view text);
// The cached advance of a text given in bytes that may not be UTF-8 (as a caller hands
// them over, before making them valid): false, with nothing changed, when the cache does not
// hold those bytes or they are not UTF-8. A hit counts as a use, as FontMapTextWidth's does.
bool FontMapCachedTextWidth(const ResolvedFont& font, std::string_view text, int& width);
// The cached texts ready to draw, holding a layout or a mask (for tests and logs).
std::size_t FontMapLaidOutTexts();
// The texts shaped so far, laid out or only measured (for tests and logs).
std::size_t FontMapShapedTexts();
// The texts drawn straight from their shaped run so far (FontMapTextDrawEntry; for tests
// and logs).
std::size_t FontMapTextsDrawnFromRuns();
// The masks kept so far that were summed from their glyphs' images (FontMapRunMask) rather
// than drawn by cairo (for tests and logs).
std::size_t FontMapMasksSummedFromGlyphs();
// The texts shaped straight by HarfBuzz so far, without pango's shaper: plain texts of a run
// whose first texts came out the same either way (for tests and logs).
std::size_t FontMapTextsShapedStraight();
class FontMapMeasureScope {
public:
  FontMapMeasureScope();
  ~FontMapMeasureScope();
  FontMapMeasureScope(const FontMapMeasureScope&) = delete;
  FontMapMeasureScope& operator=(const FontMapMeasureScope&) = delete;
};
// While a FontMapDrawScope is open, a text measured that the cache does not hold is laid
// out at once: for texts measured right before they are drawn (a printed cell), whose
// drawing then takes the same layout instead of shaping the text again.
class FontMapDrawScope {
public:
  FontMapDrawScope();
  ~FontMapDrawScope();
  FontMapDrawScope(const FontMapDrawScope&) = delete;
  FontMapDrawScope& operator=(const FontMapDrawScope&) = delete;
};
// The entry's layout drawn into its coverage mask (once); null when it cannot be made.
const unsigned char* FontMapTextMask(FontMapText& entry);
// The entry of a text to draw in one piece through its coverage mask, with the mask made.
// A text measured from its shaped runs has its mask made from those runs, not laid out (it
// is shaped once to be measured and drawn; shaped again where its runs are gone, only the
// texts measured last keeping theirs); any other is laid out first. The mask is null
// when it cannot be made (a large text): draw the layout of FontMapTextEntry then. A cached
// text ready to draw counts as laid out (FontMapLaidOutTexts), with or without a layout.
FontMapText& FontMapTextMaskEntry(const ResolvedFont& font, std::string_view text);
// The entry of a text to draw in one piece, as FontMapTextMaskEntry gives it, except for a
// text measured from its shaped runs that has not been drawn yet: that one comes with its
// runs (runs, runCount) and its mask's box but no mask, to be drawn through the mask
// FontMapRunMask makes of its glyphs' images (or, where that cannot be made, with
// FontMapShowRun), which puts the same pixels on the target as its own mask would, for less
// than making and keeping that mask costs. A text drawn once may never be drawn again (a
// long list paged through); the next time it is drawn it keeps the mask its first drawing
// made with FontMapRunMask, when that was among the last few such masks (a list's row
// repainted as the selection leaves it), else its mask is made from the runs it kept,
// summed from its glyphs' images where FontMapRunMask can make that sum.
FontMapText& FontMapTextDrawEntry(const ResolvedFont& font, std::string_view text);
// Draws an entry's runs with the text's layout top-left at (x, y), in cr's source, operator
// and clip; the caller clips to the mask's box.
void FontMapShowRun(cairo_t* cr, const FontMapText& entry, double x, double y);
// The coverage mask of an entry's runs over its mask's box, made of the images of the
// glyphs cairo draws (the runs' coverages laid over one another as cairo draws one run over
// the other): the pixels its mask holds once made, for a fraction of what drawing the runs
// costs. A text of several runs whose glyphs cannot be summed has its runs drawn into the
// mask by cairo. `entry` holds the cached entry's runs, mask box and baseline (the rest is
// not read), and is given the mask in a block of the font map's, valid until the next call
// into the font map. The cached text, drawn again soon after, takes that block over as its
// own mask instead of making the same mask again. False (no mask) when a text of one run has
// a glyph off the pixel grid or outside the box, or whose image cannot be taken, or when the
// mask cannot be made: draw the runs with FontMapShowRun then. `inked`, when given, gets the
// box of the mask's pixels that may be inked (mask pixels; empty when none is): the rest of the
// box is clear, and compositing it would leave the target as it is.
bool FontMapRunMask(FontMapText& entry, RECT* inked = nullptr);
// Cumulative right edges per code point of the entry's text (cached in the entry).
const std::vector<int>& FontMapTextEnds(const ResolvedFont& font, FontMapText& entry, std::string_view text);
// The same for a text, cached as its width is (FontMapTextWidth). The result is valid until
// the next call that adds an entry.
const std::vector<int>& FontMapTextEnds(const ResolvedFont& font, std::string_view text);

// Windows' own metrics for the faces and sizes the program uses (96 DPI); null when the
// face, em height and weight are not in the table.
struct WindowsFontMetrics {
  const char* face;
  int emHeight;
  bool bold;
  int height, ascent, descent, internalLeading, externalLeading, aveCharWidth, maxCharWidth;
};
const WindowsFontMetrics* FontMapWindowsMetrics(const std::string& face, int emHeight, bool bold);

// Whether GDI draws this request with grey anti-aliasing: explicitly asked for, or text
// large enough for the system's standard smoothing; small text is drawn crisp (hinted,
// bi-level) as Windows does.
bool FontMapSmoothsText(int lfQuality, int emHeight);

// The shared 96-DPI pango context (never null). Layouts made on it render on any cairo
// context with pango_cairo_show_layout.
PangoContext* FontMapContext();

// Converts a logical font (heights already in device pixels) into a FontRequest.
FontRequest FontSpecFromLogFont(const LOGFONT& lf);

// Cached description for the font (size in absolute pixels). Owned by the cache.
const PangoFontDescription* FontMapDescription(const FontRequest& fontRequest);

// Cached metrics for the font.
const FontMetricsPx& FontMapMetrics(const FontRequest& fontRequest);

// A cached single-paragraph layout of `text` (UTF-8) in that font, with underline
// and strike-through attributes applied, no width set and no wrapping. Owned by the cache
// and valid until the next FontMap call; do not modify it (use FontMapNewLayout for that).
PangoLayout* FontMapLayout(const FontRequest& fontRequest, std::string_view text);

// A new layout in that font (the caller owns it: g_object_unref).
PangoLayout* FontMapNewLayout(const FontRequest& fontRequest);

// Logical extent of `text` on one line in pixels (width = advance, height = font height).
SIZE FontMapTextExtent(const FontRequest& fontRequest, std::string_view text);

// Advance of each UTF-8 character of `text`, in pixels, cumulative: result[i] is the
// distance from the start to the end of character i.
void FontMapCharPositions(const FontRequest& fontRequest, std::string_view text, std::vector<int>& ends);

// The installed family fontconfig picks for a face name (for GetTextFace tests and logs).
std::string FontMapResolveFamily(const std::string& face);
