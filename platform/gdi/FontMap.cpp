#include "platform/gdi/FontMap.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ot.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <list>
#include <memory>
#include <unordered_map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LORM_GDI_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(LORM_GDI_ASAN)
// fontconfig keeps its patterns and caches for the whole run and stores internal pointers
// in an encoded form the leak checker cannot follow; its allocations are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace {

#include "FontsConf.inc"

constexpr int kDefaultEmHeight = 13;
constexpr int kMaxFontHeight = kFontMapMaxHeight;
constexpr const char* kWineFonts = "/usr/share/wine/fonts";
constexpr size_t kTextCacheLimit = kFontMapTextCacheLimit;
constexpr int kScratchGlyphs = 256;
// A laid-out text takes the room of this many texts only measured: about the memory its
// layout adds to the entry (over a kilobyte for a short text, against a few hundred bytes).
constexpr size_t kLayoutRoom = kFontMapMeasuredTextCacheLimit / kFontMapTextCacheLimit;
// Texts used again within this many moves to the front keep their place in the recency
// order (they are still among the first kTextCacheFresh, far from being evicted).
constexpr std::uint64_t kTextCacheFresh = kTextCacheLimit - 64;
// The texts measured last that keep their shaped run until they are drawn: a text is
// drawn right after it is measured (an edit's caption, a list's page), so a few hundred
// cover every text a paint measures, and the runs of texts measured and never drawn do not
// pile up.
constexpr std::size_t kKeptRuns = 256;
// The largest mask the kept surface masks are drawn on takes: room for the masks of any line
// of screen text; a larger mask gets a surface of its own.
constexpr int kMaskSurfaceWidth = 1024, kMaskSurfaceHeight = 128;

// Windows' metrics at 96 DPI for the faces and sizes the program's forms and reports use.
// "MS Sans Serif" is the bitmap face (its 13- and 16-pixel strikes; bold is simulated and
// one pixel wider); the others are the TrueType faces with their hinted extents.
const WindowsFontMetrics kWindowsMetrics[] = {
    // face              em  bold   H   A  D  IL EL ave max
    {"MS Sans Serif", 11, false, 13, 11, 2, 2, 0, 5, 11},
    {"MS Sans Serif", 11, true, 13, 11, 2, 2, 0, 6, 12},
    {"MS Sans Serif", 13, false, 16, 13, 3, 3, 0, 7, 14},
    {"Tahoma", 11, false, 13, 11, 2, 2, 0, 5, 19},
    {"Tahoma", 11, true, 13, 11, 2, 2, 0, 6, 22},
    {"Tahoma", 13, false, 16, 13, 3, 3, 0, 6, 23},
    {"Tahoma", 13, true, 16, 13, 3, 3, 0, 7, 26},
    {"Times New Roman", 13, false, 15, 12, 3, 2, 1, 5, 17},
    {"Times New Roman", 13, true, 15, 12, 3, 2, 1, 5, 17},
    {"Times New Roman", 16, false, 18, 14, 4, 2, 1, 6, 21},
    {"Times New Roman", 16, true, 18, 14, 4, 2, 1, 7, 21},
    {"Arial", 11, false, 14, 11, 3, 3, 0, 5, 15},
    {"Arial", 11, true, 14, 11, 3, 3, 0, 5, 15},
    {"Arial", 13, false, 16, 13, 3, 3, 0, 6, 17},
    {"Arial", 13, true, 16, 13, 3, 3, 0, 6, 17},
    {"Arial", 16, false, 18, 15, 3, 2, 1, 7, 21},
    {"Arial", 16, true, 18, 15, 3, 2, 1, 8, 21},
};

// "MS Sans Serif" at 8 points (its 13-pixel strike) in the Cyrillic code page: the cell
// width of the letters U+0401..U+0451 (Ё, А..Я, а..я, ё) whose cells are narrower than the
// stand-in's advances: the wide lower-case letters and the soft and hard signs. 0 keeps the
// stand-in's advance (the letters of the same width, and the indexes with no letter).
constexpr unsigned char kMsSansSerif11Cyrillic[0x51] = {
    0,                                                 // Ё
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,          // Ђ..Џ
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    // А Б В Г Д Е Ж З И Й К Л М Н О П
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    // Р С Т У Ф Х Ц Ч Ш Щ Ъ Ы Ь Э Ю Я
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0,    // а б в г д е ж з и й к л м н о п
    0, 0, 0, 0, 8, 0, 0, 0, 8, 8, 6, 7, 5, 0, 7, 0,    // р с т у ф х ц ч ш щ ъ ы ь э ю я
    0,                                                 // ѐ
    0,                                                 // ё
};

// Face names that are the same face to the table ("Arial CYR" is Arial with its Cyrillic
// code page, "MS Shell Dlg" the dialog alias of MS Sans Serif).
std::string TableFace(const std::string& face) {
  std::string f = face.empty() ? std::string("MS Sans Serif") : face;
  if (g_ascii_strcasecmp(f.c_str(), "Arial CYR") == 0) return "Arial";
  if (g_ascii_strcasecmp(f.c_str(), "Times New Roman CYR") == 0) return "Times New Roman";
  if (g_ascii_strcasecmp(f.c_str(), "MS Shell Dlg") == 0) return "MS Sans Serif";
  return f;
}

// One shaped run of a text (its glyphs, a reference on their font and its start), in line
// order.
using ShapedRun = FontMapRun;

// The blocks of kept glyph strings (KeptGlyphs) whose texts left the cache, by room (a
// multiple of kGlyphBlockStep glyphs, up to kGlyphBlockSteps of them), for the next texts
// kept: a list paged through keeps a text's runs for every text it shows and frees those of
// a text that leaves, which would otherwise allocate and free a block each time.
constexpr int kGlyphBlockStep = 8;
constexpr int kGlyphBlockSteps = 8;
constexpr std::size_t kGlyphBlocksKept = 64;  // a room's blocks at most
struct GlyphBlocks {
  std::vector<void*> free[kGlyphBlockSteps];
};
GlyphBlocks& KeptGlyphBlocks() {
  static GlyphBlocks* blocks = new GlyphBlocks();  // lives for the whole run
  return *blocks;
}
constexpr std::size_t GlyphBlockHead() {
  return (sizeof(PangoGlyphString) + alignof(PangoGlyphInfo) - 1) & ~(alignof(PangoGlyphInfo) - 1);
}

// A kept copy of a glyph string in one block: the string, its glyphs and their clusters
// (a copy pango makes takes three). Never resized; its room (`space`) is a multiple of
// kGlyphBlockStep glyphs for a short text, so that the block serves another text once its
// own leaves; freed by FreeRuns.
PangoGlyphString* KeptGlyphs(const PangoGlyphString* from) {
  const std::size_t n = std::size_t(std::max(from->num_glyphs, 0));
  const std::size_t steps = std::max<std::size_t>(1, (n + kGlyphBlockStep - 1) / kGlyphBlockStep);
  const std::size_t room = steps <= std::size_t(kGlyphBlockSteps) ? steps * kGlyphBlockStep : n;
  const std::size_t head = GlyphBlockHead();
  static_assert(sizeof(PangoGlyphInfo) % alignof(gint) == 0, "clusters follow the glyphs aligned");
  char* block = nullptr;
  if (steps <= std::size_t(kGlyphBlockSteps)) {
    std::vector<void*>& kept = KeptGlyphBlocks().free[steps - 1];
    if (!kept.empty()) {
      block = static_cast<char*>(kept.back());
      kept.pop_back();
    }
  }
  // Allocated as glib allocates: a failure ends the program, as pango's copy would.
  if (!block) block = static_cast<char*>(g_malloc(head + room * (sizeof(PangoGlyphInfo) + sizeof(gint))));
  auto* to = reinterpret_cast<PangoGlyphString*>(block);
  to->num_glyphs = int(n);
  to->space = int(room);
  to->glyphs = reinterpret_cast<PangoGlyphInfo*>(block + head);
  to->log_clusters = reinterpret_cast<gint*>(block + head + room * sizeof(PangoGlyphInfo));
  if (n != 0) {
    std::memcpy(to->glyphs, from->glyphs, n * sizeof(PangoGlyphInfo));
    std::memcpy(to->log_clusters, from->log_clusters, n * sizeof(gint));
  }
  return to;
}

void FreeRuns(std::vector<ShapedRun>& runs) {
  for (ShapedRun& r : runs) {
    // The one block KeptGlyphs made: kept for another text where its room is one of the
    // kept rooms.
    const int room = r.glyphs->space;
    std::vector<void*>* kept = room > 0 && room % kGlyphBlockStep == 0 && room / kGlyphBlockStep <= kGlyphBlockSteps
                                   ? &KeptGlyphBlocks().free[room / kGlyphBlockStep - 1]
                                   : nullptr;
    if (kept && kept->size() < kGlyphBlocksKept)
      kept->push_back(r.glyphs);
    else
      g_free(r.glyphs);
    g_object_unref(r.font);
  }
  runs.clear();
}

struct TextNode {
  int font = 0;
  std::uint64_t moved = 0;  // the cache's move count when this node last went to the front
  std::uint64_t hash = 0;   // of (font, text), as the index holds it
  std::string text;
  bool measured = false;  // the advance and character edges came from the shaped runs
  FontMapText entry;
  // A text measured from its shaped runs keeps them (with a reference on each one's font)
  // until it is drawn, so that drawing it makes its mask from the runs instead of shaping
  // the text again in a layout. Only the last kKeptRuns texts measured keep theirs (runSlot
  // is the place in FontMapState::keptRuns).
  // A text drawn straight from its runs (FontMapTextDrawEntry) leaves the slots and keeps the
  // runs until it is drawn again.
  std::vector<ShapedRun> runs;
  int runSlot = -1;
  bool ready = false;  // ready to draw (a layout, a mask or a run drawn from): counted in layouts
  // Whether the text is UTF-8 (FontMapCachedTextWidth): -1 until asked.
  signed char utf8 = -1;
};
using TextList = std::list<TextNode>;

// The hash of (font, text) the cached texts are found by: eight bytes of the text a step, each
// mixed in by a multiply, then the bits spread once more. Every measured or drawn text is
// hashed; a general string hash takes several times as long on a short text.
std::uint64_t TextHash(int font, std::string_view text) {
  constexpr std::uint64_t kMix = 0xBF58476D1CE4E5B9ull;
  const char* p = text.data();
  const std::size_t n = text.size();
  std::uint64_t h = (std::uint64_t(unsigned(font)) * 0x9E3779B97F4A7C15ull) ^ n;
  const auto add = [&h](std::uint64_t w) {
    h = (h ^ w) * kMix;
    h ^= h >> 29;
  };
  const auto word = [](const char* at) {
    std::uint64_t w;
    std::memcpy(&w, at, 8);
    return w;
  };
  if (n >= 8) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) add(word(p + i));
    if (i < n) add(word(p + n - 8));  // the last bytes, read with some before them again
  } else if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    add((std::uint64_t(first) << 32) | last);
  } else if (n > 0) {
    add((std::uint64_t(std::uint8_t(p[0])) << 16) | (std::uint64_t(std::uint8_t(p[n / 2])) << 8) | std::uint8_t(p[n - 1]));
  }
  h ^= h >> 32;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 31;
  return h | 1;  // 0 marks an empty slot
}

// The cached texts by (font, text): open addressing with linear probing in a table at most
// half full, each slot holding the full hash, so a lookup reads one slot and then the one
// node it names, instead of a bucket, a chain node and then the node.
class TextIndex {
public:
  explicit TextIndex(std::size_t maxEntries) {
    std::size_t n = 16;
    while (n < 2 * maxEntries) n *= 2;
    FSlots.resize(n);
    FMask = n - 1;
  }
  TextList::iterator* Find(std::uint64_t hash, int font, std::string_view text) {
    for (std::size_t i = hash & FMask;; i = (i + 1) & FMask) {
      Slot& slot = FSlots[i];
      if (slot.hash == 0) return nullptr;
      if (slot.hash == hash && slot.node->font == font && slot.node->text == text) return &slot.node;
    }
  }
  void Insert(std::uint64_t hash, TextList::iterator node) {
    std::size_t i = hash & FMask;
    while (FSlots[i].hash != 0) i = (i + 1) & FMask;
    FSlots[i] = Slot{hash, node};
  }
  // Takes the node out; the slots after it move back so that no probe sequence breaks.
  void Erase(TextList::iterator node) {
    std::size_t i = node->hash & FMask;
    for (;; i = (i + 1) & FMask) {
      if (FSlots[i].hash == 0) return;  // not held
      if (FSlots[i].node == node) break;
    }
    for (std::size_t j = (i + 1) & FMask; FSlots[j].hash != 0; j = (j + 1) & FMask) {
      std::size_t home = FSlots[j].hash & FMask;
      // The entry at j may fill the hole at i unless its home lies cyclically in (i, j].
      bool stays = i < j ? (home > i && home <= j) : (home > i || home <= j);
      if (!stays) {
        FSlots[i] = FSlots[j];
        i = j;
      }
    }
    FSlots[i] = Slot{};
  }

private:
  struct Slot {
    std::uint64_t hash = 0;
    TextList::iterator node{};
  };
  std::vector<Slot> FSlots;
  std::size_t FMask = 0;
};

// The item the itemiser makes of a plain text (PlainScript) of one script in one font, when
// it makes one item whose font is the first of the item's font set: the itemiser gives that
// font to every character it covers. Another plain text of that script and font whose
// characters that font all covers is itemised the same, one item with this analysis, and is
// shaped with it without itemising it again (which costs about as much as shaping it).
constexpr gunichar kPlainLimit = 0x500;
// The analysis flags that describe the item rather than its text (pango marks an item that
// carries its character offset): a run's own item has none of them.
constexpr guint8 kItemOwnFlags = 1 << 7;
// A text of such a run is shaped by HarfBuzz straight, with the settings pango's shaper gives
// it (the run's font, script, language and font features; advances rounded to whole pixels
// in a hinted font, advances and offsets in another, where pango rounds positions), without
// the per-call set-up pango's shaper adds. The first kStraightChecks texts of a run are shaped
// both ways and compared; the run is shaped straight only when every one of them came out
// the same (glyphs, positions and clusters), else always by pango.
constexpr int kStraightChecks = 8;
struct PlainRun {
  PangoAnalysis analysis{};        // holds a reference on its font for the whole run
  std::vector<signed char> covers;  // by code point below kPlainLimit: -1 not yet asked, 0 no, 1 yes
  hb_font_t* hbFont = nullptr;      // the font's own (null: never shaped straight)
  // The shaping plan for the run's font, script, language and features, taken once: looking
  // it up for every text walks the face's list of plans, cold when texts are new.
  hb_shape_plan_t* hbPlan = nullptr;
  hb_script_t hbScript = HB_SCRIPT_INVALID;
  hb_language_t hbLanguage = HB_LANGUAGE_INVALID;
  hb_feature_t features[32] = {};
  unsigned featureCount = 0;
  bool hinted = false;      // the font is hinted: pango rounds only its advances
  int checks = 0;           // texts shaped both ways so far, each the same
};

// The coverage of one glyph as cairo draws it at a whole-pixel position, cut to its inked
// pixels: rows of `stride` bytes (a multiple of 16, zero past `width`), its pixel (0, 0) at
// (left, top) from the glyph's origin. No pixels for a glyph without ink.
struct GlyphImage {
  int left = 0, top = 0, width = 0, height = 0, stride = 0;
  std::vector<unsigned char> bits;
};

// A font cairo draws runs in (DrawnByCairo), held for the whole run so that no other font
// takes its address: its scaled font, looked up once, and its glyphs' images by glyph id
// (one more than the image's place in glyphImages; 0 for an image not taken yet).
struct GlyphFont {
  PangoFont* font = nullptr;
  cairo_scaled_font_t* scaled = nullptr;
  std::vector<std::uint32_t> images;
  // Pango's extents of each glyph by glyph id, asked once (GlyphExtentsOf): asking pango
  // for them checks the font's types on every glyph.
  struct Extents {
    bool known = false;
    PangoRectangle ink{};
    int logicalY = 0, logicalHeight = 0;
  };
  std::vector<Extents> extents;
};

std::size_t MaskBytes(const FontMapText& entry) { return std::size_t(entry.maskStride) * std::size_t(entry.maskHeight); }

// The rows of a kept mask `width` pixels wide: a multiple of 4 bytes, as 8-bit pixel images
// take them.
int KeptMaskStride(int width) { return (width + 3) & ~3; }

// The bytes of the block a mask of `height` rows of `stride` bytes is summed from glyph
// images in: its rows rounded up to whole 16-byte blocks (runs are laid over one another 16
// bytes at a time), and 16 bytes more, which the last row of a glyph image, added 16 bytes at
// a time, may reach past the mask's last row (it adds nothing there).
std::size_t SumBlockBytes(int stride, int height) {
  return ((std::size_t(stride) * std::size_t(height) + 15) & ~std::size_t(15)) + 16;
}

// A mask FontMapRunMask made of a cached text's runs as it was drawn straight from them, in a
// block of its own (SumBlockBytes of the box, `room` bytes allocated), with what it was made
// of: the runs (the cached node's, by address), their box and baseline. No mask when `runs`
// is null.
struct RecentMask {
  const FontMapRun* runs = nullptr;
  int runCount = 0;
  int x = 0, y = 0, width = 0, height = 0, baseline = 0;
  bool summed = false;  // from the glyphs' images, not drawn by cairo
  RECT inked{};          // its inked pixels (mask pixels) when summed
  unsigned char* block = nullptr;
  std::size_t room = 0;
};
// The masks of the texts drawn last straight from their runs: a text drawn again soon after
// its first drawing (a list's row repainted as the selection leaves it) takes its mask over
// from here instead of making it once more. A paint draws a few texts between the two.
constexpr int kRecentMasks = 8;
// The evicted text nodes kept for new texts (FontMapState::evictOne).
constexpr std::size_t kSpareTextNodes = 16;

struct FontMapState {
  PangoFontMap* fontMap = nullptr;
  PangoContext* context = nullptr;         // smoothed text
  PangoContext* aliasedContext = nullptr;  // crisp text: hinted, bi-level
  std::unordered_map<std::string, std::unique_ptr<ResolvedFont>> descrs;
  // Metrics by request key with the underline and strike-out marks cleared.
  std::unordered_map<std::string, FontMetricsPx> metricsByShape;
  int nextId = 1;
  // The requests resolved last, as given (ring, next slot in recentNext): a font made anew
  // for every change of a canvas's font is resolved by comparing its request, without
  // building its key. Equal requests have equal keys, so any hit gives what the key would.
  struct RecentFont {
    FontRequest request;
    ResolvedFont* font = nullptr;
  };
  RecentFont recent[8];
  int recentNext = 0;
  TextList texts;  // most recently used first
  TextList spareNodes;  // evicted nodes, emptied, for the next texts (evictOne)
  std::uint64_t moves = 0;  // nodes put at the front so far
  std::size_t maskBytes = 0;  // the pixels of the masks the cached texts hold
  std::size_t layouts = 0;    // the cached texts ready to draw: holding a layout, a mask or both
  // Texts measured without a layout are shaped here (kept while it holds kScratchGlyphs).
  PangoGlyphString* glyphs = pango_glyph_string_new();
  TextIndex textIndex{kFontMapMeasuredTextCacheLimit};
  // Open FontMapMeasureScopes: texts measured meanwhile that the cache does not hold are
  // laid out in a scratch layout of their font instead of entering the cache.
  int measureScopes = 0;
  // Open FontMapDrawScopes: texts measured meanwhile that the cache does not hold are laid
  // out, to be drawn next.
  int drawScopes = 0;
  std::size_t shaped = 0;  // texts shaped so far, with a layout or without
  std::size_t drawnFromRuns = 0;  // texts readied to be drawn straight from their run
  std::size_t masksFromGlyphs = 0;  // masks kept that were summed from glyph images
  std::unordered_map<int, PangoLayout*> scratch;  // by font id
  std::unordered_map<std::uint64_t, PlainRun> plainRuns;  // by font id and script (PlainRunKey)
  TextNode* keptRuns[kKeptRuns] = {};  // the nodes keeping their shaped run, by slot
  std::size_t keptNext = 0;           // the slot the next kept run takes
  // The 32-bit surface masks are drawn on, with its context, kept from one mask to the
  // next (null until the first mask): a surface allocated and cleared whole for every new
  // text costs a sixth of what drawing its mask costs.
  cairo_surface_t* maskSurface = nullptr;
  cairo_t* maskCairo = nullptr;
  // The glyph images run masks are made of (made on first use), found by font and glyph
  // through glyphFonts.
  std::vector<GlyphImage> glyphImages;
  std::vector<GlyphFont> glyphFonts;
  RecentMask recentMasks[kRecentMasks];  // the masks FontMapRunMask made last (TakeRecentMask)
  int recentMaskNext = 0;                 // the slot the next one takes
  std::vector<unsigned char> runLayer;  // one run's glyph images summed, to lay over the runs' before it
  // A mask made over its whole box before its inked part is kept (KeepInkedMask): reused, so
  // that making it writes lines already in the processor's cache.
  std::vector<unsigned char> maskScratch;
  hb_buffer_t* hbBuffer = nullptr;          // plain texts shaped straight (made on first use)
  PangoGlyphString* checkGlyphs = nullptr;  // a plain text shaped the other way, to compare
  std::size_t shapedStraight = 0;           // texts shaped straight by HarfBuzz so far

  FontMapState() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config) {
      FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontsConf), FcTrue);
      // Wine's fonts are not in the system's font folders; fonts.conf picks which of its
      // outline faces stand for the Windows names. Its bitmap faces stay out: the system
      // configuration refuses bitmap fonts, and the text layout cannot place them.
      if (g_file_test(kWineFonts, G_FILE_TEST_IS_DIR))
        FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(kWineFonts));
      FcConfigSetCurrent(config);  // takes its own reference
    }
    fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (config) {
      pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
      FcConfigDestroy(config);
    }
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap), 96.0);
    context = makeContext(true);
    aliasedContext = makeContext(false);
  }

  PangoContext* makeContext(bool antialias) {
    PangoContext* ctx = pango_font_map_create_context(fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    // Crisp text follows the fonts' own hinting fully, as the system draws small text.
    cairo_font_options_set_hint_style(options, antialias ? CAIRO_HINT_STYLE_SLIGHT : CAIRO_HINT_STYLE_FULL);
    // Whole-pixel advances, as GDI measures them.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(ctx, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(ctx, 96.0);
    pango_context_set_base_dir(ctx, PANGO_DIRECTION_LTR);
    return ctx;
  }

  // The room the cached texts take, in measured texts.
  std::size_t room() const { return texts.size() + (kLayoutRoom - 1) * layouts; }

  void releaseRun(TextNode& node) {
    if (node.runSlot >= 0) keptRuns[node.runSlot] = nullptr;
    // The masks made of these runs are no longer theirs: the runs' room may take another
    // text's runs.
    if (!node.runs.empty())
      for (RecentMask& m : recentMasks)
        if (m.runs == node.runs.data()) m.runs = nullptr;
    node.runSlot = -1;
    FreeRuns(node.runs);
    node.entry.runs = nullptr;
    node.entry.runCount = 0;
  }

  void keepRuns(TextNode& node, std::vector<ShapedRun>&& runs) {
    releaseRun(node);
    const std::size_t slot = keptNext;
    keptNext = (keptNext + 1) % kKeptRuns;
    if (TextNode* old = keptRuns[slot]) releaseRun(*old);
    node.runs = std::move(runs);
    node.runSlot = int(slot);
    keptRuns[slot] = &node;
  }

  // A kept mask's block (SumBlockBytes of its rows: every kept mask's block holds that) goes
  // to a slot of the recent masks that has none, for the next mask made there, instead of
  // being freed: a list paged through frees a mask and takes one over for every row the
  // selection leaves.
  void recycleMask(unsigned char* block, std::size_t room) {
    for (RecentMask& m : recentMasks)
      if (!m.block) {
        m.block = block;
        m.room = room;
        return;
      }
    std::free(block);
  }

  // Evicts the least recently used text. The node goes to the spare nodes instead of being
  // freed while they are fewer than kSpareTextNodes, emptied but keeping the room its text,
  // character edges and runs took, for the next text the cache takes: a list paged through
  // replaces a text for every text it shows, and would otherwise free and allocate the node
  // and those blocks each time (a text becoming ready to draw evicts one after the new text
  // has entered).
  void evictOne() {
    TextNode& last = texts.back();
    textIndex.Erase(std::prev(texts.end()));
    releaseRun(last);
    if (last.ready) --layouts;
    if (last.entry.layout) g_object_unref(last.entry.layout);
    if (last.entry.mask) {
      maskBytes -= MaskBytes(last.entry);
      recycleMask(last.entry.mask, SumBlockBytes(last.entry.maskStride, last.entry.maskHeight));
    }
    if (spareNodes.size() >= kSpareTextNodes) {
      texts.pop_back();
      return;
    }
    TextNode emptied;
    emptied.text = std::move(last.text);
    emptied.text.clear();
    emptied.entry.ends = std::move(last.entry.ends);
    emptied.entry.ends.clear();
    emptied.runs = std::move(last.runs);  // released: empty
    last = std::move(emptied);
    spareNodes.splice(spareNodes.begin(), texts, std::prev(texts.end()));
  }
};

FontMapState& State() {
  static FontMapState* state = new FontMapState();  // lives for the whole run
  return *state;
}

std::string BaseKey(const std::string& face, int weight, bool italic) {
  return face + '|' + std::to_string(weight) + '|' + (italic ? '1' : '0');
}

PangoFontDescription* MakeDescription(const std::string& face, int weight, bool italic, int emPx) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, face.empty() ? "MS Sans Serif" : face.c_str());
  pango_font_description_set_weight(d, PangoWeight(std::clamp(weight <= 0 ? 400 : weight, 100, 1000)));
  pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(d, double(emPx) * PANGO_SCALE);
  return d;
}

// Vertical metrics per em of a face and style, measured once at a large size so that
// every pixel size rounds them the same way (GDI rounds ascent and descent separately).
struct BaseMetrics {
  double ascent = 0.9, descent = 0.22, underlinePos = 0.1, underlineThick = 0.07, strikePos = 0.26;
  double avgWidth = 0;  // OS/2 average character width per em; 0 when the font has none
};

// The font that renders the description first: the first of the font set that layouts on
// this context use, which they load for the default language (a new reference, or null).
// Loading the font alone would sort the installed fonts once more, for a pattern with no
// language.
PangoFont* LoadFirstFont(PangoContext* ctx, const PangoFontDescription* d,
                         PangoLanguage* language = pango_language_get_default()) {
  PangoFontset* set = pango_context_load_fontset(ctx, d, language);
  if (!set) return nullptr;
  PangoFont* first = nullptr;
  pango_fontset_foreach(
      set,
      [](PangoFontset*, PangoFont* font, gpointer data) -> gboolean {
        *static_cast<PangoFont**>(data) = PANGO_FONT(g_object_ref(font));
        return TRUE;  // stop at the first
      },
      &first);
  g_object_unref(set);
  return first;
}

// The advance of each character of `chars` (single-byte ASCII) as if measured alone, in
// pango units: one line shaped without kerning or ligatures, so that no character changes
// its neighbour's advance, read glyph by glyph.
std::vector<int> CharWidths(PangoContext* ctx, const PangoFontDescription* d, std::string_view chars) {
  PangoLayout* layout = pango_layout_new(ctx);
  pango_layout_set_font_description(layout, d);
  PangoAttrList* attrs = pango_attr_list_new();
  pango_attr_list_insert(attrs, pango_attr_font_features_new("kern 0, liga 0, clig 0, calt 0"));
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  pango_layout_set_text(layout, chars.data(), int(chars.size()));
  std::vector<int> widths(chars.size(), 0);
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  for (GSList* r = line ? line->runs : nullptr; r; r = r->next) {
    auto* run = static_cast<PangoGlyphItem*>(r->data);
    for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
      const std::size_t at = std::size_t(run->item->offset) + std::size_t(run->glyphs->log_clusters[i]);
      if (at < widths.size()) widths[at] += run->glyphs->glyphs[i].geometry.width;
    }
  }
  g_object_unref(layout);
  return widths;
}

// Reads the font's OS/2 table: GDI takes ascent and descent from usWinAscent/usWinDescent.
void ReadOs2(PangoContext* ctx, const PangoFontDescription* d, BaseMetrics& b) {
  PangoFont* font = LoadFirstFont(ctx, d);
  if (!font) return;
  if (PANGO_IS_CAIRO_FONT(font)) {
    cairo_scaled_font_t* sf = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    if (sf && cairo_scaled_font_get_type(sf) == CAIRO_FONT_TYPE_FT) {
      FT_Face face = cairo_ft_scaled_font_lock_face(sf);
      if (face) {
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        double upem = face->units_per_EM;
        if (os2 && os2->version != 0xFFFF && upem > 0) {
          if (os2->usWinAscent > 0 && os2->usWinDescent > 0) {
            b.ascent = os2->usWinAscent / upem;
            b.descent = os2->usWinDescent / upem;
          }
        }
        cairo_ft_scaled_font_unlock_face(sf);
      }
    }
  }
  g_object_unref(font);
}

const BaseMetrics& Base(const std::string& face, int weight, bool italic) {
  FontMapState& s = State();
  static std::unordered_map<std::string, BaseMetrics> cache;
  std::string key = BaseKey(face, weight, italic);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  PangoFontDescription* d = MakeDescription(face, weight, italic, 1000);
  PangoFontMetrics* m = pango_context_get_metrics(s.context, d, nullptr);
  BaseMetrics b;
  double scale = 1000.0 * PANGO_SCALE;
  if (pango_font_metrics_get_ascent(m) > 0) {
    b.ascent = pango_font_metrics_get_ascent(m) / scale;
    b.descent = pango_font_metrics_get_descent(m) / scale;
    b.underlinePos = -pango_font_metrics_get_underline_position(m) / scale;
    b.underlineThick = pango_font_metrics_get_underline_thickness(m) / scale;
    b.strikePos = pango_font_metrics_get_strikethrough_position(m) / scale;
  }
  pango_font_metrics_unref(m);
  ReadOs2(s.context, d, b);
  // Average character width as the classic TrueType definition weighs it: lower-case
  // letters and the blank by their frequency in English text (per mille). Fonts' own
  // xAvgCharWidth fields differ between metric-compatible families, this does not.
  static const int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56,
                                   56, 17, 4,  49, 56, 71,  31, 10, 18, 3,  18, 2, 166};
  const std::vector<int> widths = CharWidths(s.context, d, "abcdefghijklmnopqrstuvwxyz ");
  double sum = 0;
  for (int i = 0; i < 27 && i < int(widths.size()); ++i) sum += double(widths[i]) / PANGO_SCALE * kWeights[i];
  b.avgWidth = sum / 1000.0 / 1000.0;
  pango_font_description_free(d);
  return cache.emplace(key, b).first->second;
}

int CellAtThousand(const std::string& face, int weight, bool italic) {
  const BaseMetrics& b = Base(face, weight, italic);
  return int(std::lround((b.ascent + b.descent) * 1000));
}

int EffectiveEm(const FontRequest& fontRequest) {
  if (fontRequest.emHeight > 0) return fontRequest.emHeight;
  if (fontRequest.cellHeight > 0) {
    // A cell height of a face in the table picks the size whose height it is.
    std::string face = TableFace(fontRequest.face);
    bool bold = fontRequest.weight >= FW_SEMIBOLD;
    for (const WindowsFontMetrics& w : kWindowsMetrics)
      if (w.height == fontRequest.cellHeight && w.bold == bold && g_ascii_strcasecmp(w.face, face.c_str()) == 0)
        return w.emHeight;
    int cell = CellAtThousand(fontRequest.face, fontRequest.weight, fontRequest.italic);
    return std::max(1, int(std::lround(fontRequest.cellHeight * 1000.0 / cell)));
  }
  return kDefaultEmHeight;
}

std::string RequestKey(const FontRequest& fontRequest) {
  return BaseKey(fontRequest.face, fontRequest.weight, fontRequest.italic) + '|' + std::to_string(EffectiveEm(fontRequest)) + '|' +
         (fontRequest.underline ? 'u' : '-') + (fontRequest.strikeout ? 's' : '-') + (fontRequest.antialias ? 'a' : '-');
}

void ApplyAttributes(PangoLayout* layout, const FontRequest& fontRequest) {
  if (!fontRequest.underline && !fontRequest.strikeout) {
    pango_layout_set_attributes(layout, nullptr);
    return;
  }
  PangoAttrList* attrs = pango_attr_list_new();
  if (fontRequest.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (fontRequest.strikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
}

void ComputeMetrics(ResolvedFont& rf) {
  const FontRequest& fontRequest = rf.request;
  PangoContext* ctx = rf.context;
  FontMetricsPx& r = rf.metrics;
  int em = EffectiveEm(fontRequest);
  const BaseMetrics& base = Base(fontRequest.face, fontRequest.weight, fontRequest.italic);
  r.ascent = int(std::lround(base.ascent * em));
  r.descent = int(std::lround(base.descent * em));
  if (r.ascent + r.descent < em) r.ascent = em - r.descent;
  r.height = r.ascent + r.descent;
  r.internalLeading = r.height - em;
  r.externalLeading = std::max(0, int(std::lround(em * 0.03)));
  r.underlinePosition = std::max(1, int(std::lround(base.underlinePos * em)));
  r.underlineThickness = std::max(1, int(std::lround(base.underlineThick * em)));
  r.strikeoutPosition = std::max(1, int(std::lround(base.strikePos * em)));

  // Average width as GDI defines it for TrueType fonts: the frequency-weighted width of the
  // lower-case letters and the blank; for a font without those figures, the plain average
  // of the lower-case letters. Max over printable ASCII.
  if (base.avgWidth > 0) {
    r.aveCharWidth = std::max(1, int(std::lround(base.avgWidth * em)));
  } else {
    PangoLayout* layout = pango_layout_new(ctx);
    pango_layout_set_font_description(layout, rf.desc);
    pango_layout_set_text(layout, "abcdefghijklmnopqrstuvwxyz", -1);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    r.aveCharWidth = std::max(1, int(std::lround(w / 26.0)));
  }
  // Every printable ASCII character measured alone, in whole pixels.
  std::string printable;
  for (char c = 0x21; c < 0x7F; ++c) printable += c;
  std::vector<int> widths = CharWidths(ctx, rf.desc, printable);
  for (int& width : widths) width = PANGO_PIXELS_CEIL(width);
  r.maxCharWidth = *std::max_element(widths.begin(), widths.end());
  r.fixedPitch = widths['i' - 0x21] == widths['W' - 0x21];
  PangoFont* font = LoadFirstFont(ctx, rf.desc);
  if (font) {
    PangoFontDescription* real = pango_font_describe(font);
    if (const char* fam = pango_font_description_get_family(real)) r.familyUsed = fam;
    pango_font_description_free(real);
    g_object_unref(font);
  }

  // The faces Windows programs are laid out for report Windows' own figures.
  bool bold = fontRequest.weight >= FW_SEMIBOLD;
  const WindowsFontMetrics* win = FontMapWindowsMetrics(fontRequest.face, em, bold);
  bool verticalOnly = false;
  if (!win && bold) {
    win = FontMapWindowsMetrics(fontRequest.face, em, false);  // bold keeps the regular heights
    verticalOnly = win != nullptr;
  }
  if (win) {
    r.height = win->height;
    r.ascent = win->ascent;
    r.descent = win->descent;
    r.internalLeading = win->internalLeading;
    r.externalLeading = win->externalLeading;
    if (!verticalOnly) {
      r.aveCharWidth = win->aveCharWidth;
      r.maxCharWidth = win->maxCharWidth;
    }
    r.underlinePosition = std::min(r.underlinePosition, std::max(1, r.descent - 1));
  }
}

ResolvedFont& Resolve(const FontRequest& fontRequest) {
  FontMapState& s = State();
  for (const FontMapState::RecentFont& r : s.recent)
    if (r.font && r.request == fontRequest) return *r.font;
  const auto remember = [&](ResolvedFont& font) -> ResolvedFont& {
    FontMapState::RecentFont& r = s.recent[s.recentNext];
    s.recentNext = (s.recentNext + 1) % int(std::size(s.recent));
    r.request = fontRequest;
    r.font = &font;
    return font;
  };
  std::string key = RequestKey(fontRequest);
  auto it = s.descrs.find(key);
  if (it != s.descrs.end()) return remember(*it->second);
  auto rf = std::make_unique<ResolvedFont>();
  rf->id = s.nextId++;
  rf->request = fontRequest;
  rf->request.escapement = 0;
  rf->desc = MakeDescription(fontRequest.face, fontRequest.weight, fontRequest.italic, EffectiveEm(fontRequest));
  rf->context = fontRequest.antialias ? s.context : s.aliasedContext;
  rf->itemizeAttrs = pango_attr_list_new();
  pango_attr_list_insert(rf->itemizeAttrs, pango_attr_font_desc_new(rf->desc));
  if (EffectiveEm(fontRequest) == 11 && fontRequest.weight < FW_SEMIBOLD && !fontRequest.italic &&
      g_ascii_strcasecmp(TableFace(fontRequest.face).c_str(), "MS Sans Serif") == 0)
    rf->cyrillicCells = kMsSansSerif11Cyrillic;
  // Underline and strike-out change no metric: their variants of a font share one measuring.
  std::string shapeKey = key;
  shapeKey[shapeKey.size() - 3] = shapeKey[shapeKey.size() - 2] = '-';
  auto shaped = s.metricsByShape.find(shapeKey);
  if (shaped != s.metricsByShape.end()) {
    rf->metrics = shaped->second;
  } else {
    ComputeMetrics(*rf);
    s.metricsByShape.emplace(std::move(shapeKey), rf->metrics);
  }
  ResolvedFont& ref = *rf;
  s.descrs.emplace(std::move(key), std::move(rf));
  return remember(ref);
}

// Gives the Cyrillic letters of one shaped run the font's cell widths, each glyph kept
// centred (to the whole pixel) in its new cell. `text` is the whole text the run's item
// indexes into.
void ApplyCyrillicCells(PangoGlyphString* glyphs, int itemOffset, const unsigned char* cells, std::string_view text) {
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    const std::size_t at = std::size_t(itemOffset) + std::size_t(glyphs->log_clusters[i]);
    // The two-byte UTF-8 forms of U+0401..U+0451: D0 81..D0 BF, D1 80..D1 91.
    if (at + 1 >= text.size()) continue;
    const unsigned char b0 = static_cast<unsigned char>(text[at]), b1 = static_cast<unsigned char>(text[at + 1]);
    if ((b0 != 0xD0 && b0 != 0xD1) || (b1 & 0xC0) != 0x80) continue;
    const int cp = ((b0 & 0x1F) << 6) | (b1 & 0x3F);
    if (cp < 0x401 || cp > 0x451 || cells[cp - 0x401] == 0) continue;
    PangoGlyphGeometry& g = glyphs->glyphs[i].geometry;
    const int cell = cells[cp - 0x401] * PANGO_SCALE;
    g.x_offset += (cell - g.width) / PANGO_SCALE / 2 * PANGO_SCALE;
    g.width = cell;
  }
}

// The same for every run of a laid-out text. Done before anything measures the layout, so
// that its extents, ink and character positions all follow the new advances. The lines
// are taken for change (pango_layout_get_lines), so the layout measures them afresh.
void ApplyCyrillicCells(PangoLayout* layout, const unsigned char* cells, std::string_view text) {
  for (GSList* l = pango_layout_get_lines(layout); l; l = l->next) {
    auto* line = static_cast<PangoLayoutLine*>(l->data);
    for (GSList* r = line->runs; r; r = r->next) {
      auto* run = static_cast<PangoGlyphItem*>(r->data);
      ApplyCyrillicCells(run->glyphs, run->item->offset, cells, text);
    }
  }
}

// The character at p in valid UTF-8 ending at `end`, p moved past it: decoded inline, as
// texts measured once each are walked several times before they are shaped. A sequence
// cut short by the end reads as U+FFFD and ends the walk (nothing past `end` is read).
inline gunichar NextChar(const char*& p, const char* end) {
  const unsigned c = static_cast<unsigned char>(p[0]);
  if (c < 0x80) {
    ++p;
    return c;
  }
  const std::ptrdiff_t length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  if (end - p < length) {
    p = end;
    return 0xFFFD;
  }
  const unsigned c1 = static_cast<unsigned char>(p[1]) & 0x3F;
  if (length == 2) {
    p += 2;
    return ((c & 0x1F) << 6) | c1;
  }
  const unsigned c2 = static_cast<unsigned char>(p[2]) & 0x3F;
  if (length == 3) {
    p += 3;
    return ((c & 0x0F) << 12) | (c1 << 6) | c2;
  }
  const unsigned c3 = static_cast<unsigned char>(p[3]) & 0x3F;
  p += 4;
  return ((c & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3;
}

// Whether a text can be measured from its shaped runs alone, with the result a layout of
// it gives: one line (no control characters, no line or paragraph separators) with no
// direction marks or overrides. Right-to-left letters show in the runs' levels.
bool ShapesOnOneLine(std::string_view text) {
  for (const char* p = text.data(), *end = text.data() + text.size(); p < end;) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F) return false;
      ++p;
      continue;
    }
    const gunichar u = NextChar(p, end);
    if (u < 0xA0 || u == 0x2028 || u == 0x2029 || u == 0x200E || u == 0x200F || u == 0x061C ||
        (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
      return false;
  }
  return true;
}

// The script of a plain text: one the itemiser makes a single run of in a font that covers
// it, never splitting it for a mark, a control or format character, an emoji, a character
// set upright in vertical text or a right-to-left one. Its characters are the blank,
// printable ASCII and the letters of the Latin, Greek and Cyrillic blocks, of one script
// besides the common characters (digits, punctuation), with one character at least that is
// not a blank. G_UNICODE_SCRIPT_INVALID_CODE for any other text.
GUnicodeScript PlainScript(std::string_view text) {
  GUnicodeScript script = G_UNICODE_SCRIPT_COMMON;
  bool graphic = false;
  for (const char* p = text.data(), *end = text.data() + text.size(); p < end;) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      // ASCII, read without a call: Latin letters, common digits and punctuation.
      ++p;
      if (c == 0x20) continue;
      if (c < 0x20 || c == 0x7F) return G_UNICODE_SCRIPT_INVALID_CODE;
      graphic = true;
      if (g_ascii_isalpha(c)) {
        if (script != G_UNICODE_SCRIPT_COMMON && script != G_UNICODE_SCRIPT_LATIN) return G_UNICODE_SCRIPT_INVALID_CODE;
        script = G_UNICODE_SCRIPT_LATIN;
      }
      continue;
    }
    const gunichar u = NextChar(p, end);
    graphic = true;
    if (u >= 0xC0 && u < kPlainLimit) {
      // Letters only: the signs among them (× ÷) are set upright in vertical text, and the
      // blocks hold marks and unassigned code points.
      const GUnicodeType type = g_unichar_type(u);
      if (type != G_UNICODE_UPPERCASE_LETTER && type != G_UNICODE_LOWERCASE_LETTER && type != G_UNICODE_TITLECASE_LETTER)
        return G_UNICODE_SCRIPT_INVALID_CODE;
    } else {
      return G_UNICODE_SCRIPT_INVALID_CODE;
    }
    const GUnicodeScript sc = g_unichar_get_script(u);
    if (sc == G_UNICODE_SCRIPT_COMMON || sc == G_UNICODE_SCRIPT_INHERITED || sc == script) continue;
    if (script != G_UNICODE_SCRIPT_COMMON) return G_UNICODE_SCRIPT_INVALID_CODE;
    script = sc;
  }
  return graphic ? script : G_UNICODE_SCRIPT_INVALID_CODE;
}

std::uint64_t PlainRunKey(int font, GUnicodeScript script) {
  return (std::uint64_t(unsigned(font)) << 16) | std::uint64_t(unsigned(script) & 0xFFFF);
}

// The run a plain text of that script is itemised as (its analysis), when its run in the
// font is known and the run's font covers every character of the text; null when it must be
// itemised.
PlainRun* PlainRunOf(const ResolvedFont& rf, std::string_view text, GUnicodeScript script) {
  FontMapState& s = State();
  auto it = s.plainRuns.find(PlainRunKey(rf.id, script));
  if (it == s.plainRuns.end()) return nullptr;
  PlainRun& run = it->second;
  for (const char* p = text.data(), *end = text.data() + text.size(); p < end;) {
    const gunichar u = NextChar(p, end);
    if (u == 0x20) continue;  // the itemiser gives a blank the font of its neighbours
    signed char& covered = run.covers[u];
    if (covered < 0) covered = pango_font_has_char(run.analysis.font, u) ? 1 : 0;
    if (!covered) return nullptr;
  }
  return &run;
}

// Keeps the one item the itemiser made of a whole plain text as the run of its script and
// font, when that item's font is the first of its font set.
void LearnPlainRun(const ResolvedFont& rf, std::string_view text, GUnicodeScript script, GList* items) {
  if (!items || items->next) return;
  const PangoItem* item = static_cast<const PangoItem*>(items->data);
  const PangoAnalysis& a = item->analysis;
  if (item->offset != 0 || std::size_t(item->length) != text.size() || !a.font || a.level != 0 ||
      (a.flags & ~kItemOwnFlags) != 0 ||
      a.extra_attrs || a.script != script)
    return;
  PangoFont* first = LoadFirstFont(rf.context, rf.desc, a.language);
  const bool isFirst = first == a.font;
  if (first) g_object_unref(first);
  if (!isFirst) return;
  PlainRun run;
  run.analysis = a;
  run.analysis.font = PANGO_FONT(g_object_ref(a.font));
  run.analysis.flags = 0;
  run.covers.assign(kPlainLimit, -1);
  // Shaped straight only in a font with no colour glyphs (pango marks those glyph by glyph)
  // that has the blank (a blank the font lacks pango shapes as an unknown glyph).
  hb_font_t* hbFont = pango_font_get_hb_font(a.font);
  hb_face_t* face = hbFont ? hb_font_get_face(hbFont) : nullptr;
  // The font's scale is its size alone (a transformed font has its positions scaled round).
  if (face && PANGO_IS_FC_FONT(a.font) && !PANGO_FC_FONT(a.font)->is_transformed && !hb_ot_color_has_layers(face) &&
      !hb_ot_color_has_png(face) && !hb_ot_color_has_svg(face) && pango_font_has_char(a.font, 0x20)) {
    run.hbFont = hbFont;
    run.hinted = PANGO_FC_FONT(a.font)->is_hinted;
    run.hbScript = hb_script_t(g_unicode_script_to_iso15924(GUnicodeScript(a.script)));
    run.hbLanguage = hb_language_from_string(pango_language_to_string(a.language), -1);
    pango_font_get_features(a.font, run.features, G_N_ELEMENTS(run.features), &run.featureCount);
  }
  State().plainRuns.emplace(PlainRunKey(rf.id, script), std::move(run));
}

// Shapes a plain text, one item of its run, straight with HarfBuzz into `glyphs` as pango's
// shaper does: left to right, the run's script, language and features, clusters in
// character order, each cluster's first glyph marked; when `round`, advances rounded to whole
// pixels, and offsets too in a font not hinted.
void ShapeStraight(PlainRun& run, std::string_view text, PangoGlyphString* glyphs, bool round) {
  FontMapState& s = State();
  if (!s.hbBuffer) s.hbBuffer = hb_buffer_create();
  hb_buffer_t* buffer = s.hbBuffer;
  hb_buffer_reset(buffer);
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, run.hbScript);
  hb_buffer_set_language(buffer, run.hbLanguage);
  hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  hb_buffer_set_flags(buffer, hb_buffer_flags_t(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
  hb_buffer_set_invisible_glyph(buffer, PANGO_GLYPH_EMPTY);
  hb_buffer_add_utf8(buffer, text.data(), int(text.size()), 0, int(text.size()));
  if (!run.hbPlan) {
    hb_segment_properties_t props;
    hb_buffer_get_segment_properties(buffer, &props);
    unsigned coordCount = 0;
    const int* coords = hb_font_get_var_coords_normalized(run.hbFont, &coordCount);
    run.hbPlan = hb_shape_plan_create_cached2(hb_font_get_face(run.hbFont), &props, run.features, run.featureCount,
                                              coords, coordCount, nullptr);
  }
  hb_shape_plan_execute(run.hbPlan, run.hbFont, buffer, run.features, run.featureCount);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
  // Pango reallocates a glyph string's arrays on every resize, even to a size it has room
  // for: the reused scratch string takes a count it holds as it is.
  if (int(count) <= glyphs->space)
    glyphs->num_glyphs = int(count);
  else
    pango_glyph_string_set_size(glyphs, int(count));
  int last = -1;
  for (unsigned i = 0; i < count; ++i) {
    PangoGlyphInfo& g = glyphs->glyphs[i];
    g.glyph = infos[i].codepoint;
    const int cluster = int(infos[i].cluster);
    glyphs->log_clusters[i] = cluster;
    g.attr.is_cluster_start = cluster != last;
    g.attr.is_color = 0;
    last = cluster;
    int width = positions[i].x_advance, x = positions[i].x_offset, y = -positions[i].y_offset;
    if (width < 0) {  // a negative advance is turned round, as pango does
      width = -width;
      x += width;
    }
    if (round) {
      width = PANGO_UNITS_ROUND(width);
      if (!run.hinted) {
        x = PANGO_UNITS_ROUND(x);
        y = PANGO_UNITS_ROUND(y);
      }
    }
    g.geometry.width = width;
    g.geometry.x_offset = x;
    g.geometry.y_offset = y;
  }
}

bool SameGlyphs(const PangoGlyphString* a, const PangoGlyphString* b) {
  if (a->num_glyphs != b->num_glyphs) return false;
  for (int i = 0; i < a->num_glyphs; ++i) {
    const PangoGlyphInfo &x = a->glyphs[i], &y = b->glyphs[i];
    if (x.glyph != y.glyph || x.geometry.width != y.geometry.width || x.geometry.x_offset != y.geometry.x_offset ||
        x.geometry.y_offset != y.geometry.y_offset || x.attr.is_cluster_start != y.attr.is_cluster_start ||
        x.attr.is_color != y.attr.is_color || a->log_clusters[i] != b->log_clusters[i])
      return false;
  }
  return true;
}

// Shapes a plain text (the one item `item` of its run) into `glyphs`: straight with HarfBuzz
// once the run's first texts came out the same that way, else with pango's shaper (and, for
// the run's first texts, both ways to compare).
void ShapePlain(PlainRun& run, std::string_view text, const PangoItem* item, PangoGlyphString* glyphs,
                PangoShapeFlags flags) {
  FontMapState& s = State();
  const bool round = (flags & PANGO_SHAPE_ROUND_POSITIONS) != 0;
  if (run.hbFont && run.checks >= kStraightChecks) {
    ShapeStraight(run, text, glyphs, round);
    ++s.shapedStraight;
#ifndef NDEBUG
    if (!s.checkGlyphs) s.checkGlyphs = pango_glyph_string_new();
    pango_shape_with_flags(text.data(), int(text.size()), text.data(), int(text.size()), &item->analysis,
                           s.checkGlyphs, flags);
    assert(SameGlyphs(glyphs, s.checkGlyphs));
#endif
    return;
  }
  pango_shape_with_flags(text.data(), int(text.size()), text.data(), int(text.size()), &item->analysis, glyphs, flags);
  if (!run.hbFont || run.checks >= kStraightChecks) return;
  ++run.checks;
  if (!s.checkGlyphs) s.checkGlyphs = pango_glyph_string_new();
  ShapeStraight(run, text, s.checkGlyphs, round);
  if (!SameGlyphs(glyphs, s.checkGlyphs)) run.hbFont = nullptr;  // pango shapes this run
  if (s.checkGlyphs->space > kScratchGlyphs) {
    pango_glyph_string_free(s.checkGlyphs);
    s.checkGlyphs = nullptr;
  }
}

// The code points of valid UTF-8: its bytes that do not continue a character. Counted
// inline: the texts measured are short, mostly ASCII or two-byte letters, where a call
// per text or per cluster costs more than the count.
inline std::size_t CodePoints(const char* p, std::size_t n) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < n; ++i) count += (static_cast<unsigned char>(p[i]) & 0xC0) != 0x80;
  return count;
}

// Measures a text (valid UTF-8) by itemising and shaping it as a layout does, without
// making the layout: its advance in pixels and, when `ends` is given, the cumulative right
// edge of each code point as a layout's character extents give it. False (and nothing
// measured) when the text needs a layout: several lines, tabs, or right-to-left runs.
// Given `keepFor`, the node keeps the runs in the kept runs' slots, or, when not `inSlot`,
// outside them, where the runs of the texts measured last stay as they are.
bool MeasureShaped(const ResolvedFont& rf, std::string_view text, int& width, std::vector<int>* ends,
                   TextNode* keepFor = nullptr, bool inSlot = true) {
  if (text.empty()) {
    width = 0;
    if (ends) ends->clear();
    return true;
  }
  if (!ShapesOnOneLine(text)) return false;
  FontMapState& s = State();
  ++s.shaped;
  const std::size_t codePoints = CodePoints(text.data(), text.size());
  // A plain text whose run is known is one item with that run's analysis.
  const GUnicodeScript plain = PlainScript(text);
  PangoItem plainItem{};
  GList plainItems{};
  GList* items = nullptr;
  PlainRun* plainRun = nullptr;
  if (plain != G_UNICODE_SCRIPT_INVALID_CODE) {
    if ((plainRun = PlainRunOf(rf, text, plain))) {
      const PangoAnalysis* a = &plainRun->analysis;
      plainItem.length = int(text.size());
      plainItem.num_chars = int(codePoints);
      plainItem.analysis = *a;
      plainItems.data = &plainItem;
      items = &plainItems;
#ifndef NDEBUG
      GList* check = pango_itemize(rf.context, text.data(), 0, int(text.size()), rf.itemizeAttrs, nullptr);
      const PangoItem* c = check && !check->next ? static_cast<const PangoItem*>(check->data) : nullptr;
      assert(c && c->length == plainItem.length && c->analysis.font == a->font && c->analysis.script == a->script &&
             c->analysis.language == a->language && c->analysis.level == a->level &&
             c->analysis.gravity == a->gravity && (c->analysis.flags & ~kItemOwnFlags) == a->flags &&
             !c->analysis.extra_attrs);
      g_list_free_full(check, reinterpret_cast<GDestroyNotify>(pango_item_free));
#endif
    }
  }
  const bool itemized = items == nullptr;
  if (itemized) {
    items = pango_itemize(rf.context, text.data(), 0, int(text.size()), rf.itemizeAttrs, nullptr);
    if (plain != G_UNICODE_SCRIPT_INVALID_CODE && !s.plainRuns.count(PlainRunKey(rf.id, plain)))
      LearnPlainRun(rf, text, plain, items);
  }
  bool ok = true;
  for (GList* l = items; l && ok; l = l->next) ok = (static_cast<PangoItem*>(l->data)->analysis.level & 1) == 0;
  const PangoShapeFlags flags =
      pango_context_get_round_glyph_positions(rf.context) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
  long long pen = 0;  // pango units from the line's start
  if (ends) {
    ends->clear();
    // Room in steps of 8 characters, at least 16: the short texts of a list take one
    // another's room when they replace one another in the cache.
    ends->reserve(std::max<std::size_t>(16, (codePoints + 7) & ~std::size_t(7)));
  }
  int running = 0;
  // The runs the node keeps: of a font that draws no lines (drawn lines are left to a layout).
  const bool keep = keepFor && !rf.request.underline && !rf.request.strikeout;
  std::vector<ShapedRun> kept;
  if (keep && keepFor->runs.empty()) kept.swap(keepFor->runs);  // the room a reused node's runs took
  for (GList* l = items; l && ok; l = l->next) {
    auto* item = static_cast<PangoItem*>(l->data);
    PangoGlyphString* glyphs = s.glyphs;
    if (plainRun)
      ShapePlain(*plainRun, text, item, glyphs, flags);
    else
      pango_shape_with_flags(text.data() + item->offset, item->length, text.data(), int(text.size()),
                             &item->analysis, glyphs, flags);
    if (rf.cyrillicCells) ApplyCyrillicCells(glyphs, item->offset, rf.cyrillicCells, text);
    if (keep)
      kept.push_back(ShapedRun{KeptGlyphs(glyphs), static_cast<PangoFont*>(g_object_ref(item->analysis.font)),
                               int(std::min<long long>(pen, std::numeric_limits<int>::max()))});
    // Cluster by cluster, each of its characters taking an equal share of its advance.
    for (int i = 0; i < glyphs->num_glyphs;) {
      int next = i + 1;
      long long clusterWidth = glyphs->glyphs[i].geometry.width;
      while (next < glyphs->num_glyphs && !glyphs->glyphs[next].attr.is_cluster_start)
        clusterWidth += glyphs->glyphs[next++].geometry.width;
      if (ends) {
        const int from = glyphs->log_clusters[i];
        const int to = next < glyphs->num_glyphs ? glyphs->log_clusters[next] : item->length;
        if (clusterWidth < 0 || to <= from) {
          ok = false;
          break;
        }
        // Clusters are byte ranges: a two-byte letter is one character as an ASCII one is.
        const long long chars =
            to - from == 1 ? 1 : (long long)CodePoints(text.data() + item->offset + from, std::size_t(to - from));
        if (chars == 1) {  // one character, the whole cluster's advance
          running = std::max(running, int((pen + std::max(0LL, clusterWidth) + PANGO_SCALE / 2) / PANGO_SCALE));
          ends->push_back(running);
          pen += clusterWidth;
          i = next;
          continue;
        }
        for (long long c = 0; c < chars; ++c) {
          const long long x0 = c * clusterWidth / chars, x1 = (c + 1) * clusterWidth / chars;
          const long long right = pen + std::max(x0, x1);
          running = std::max(running, int((right + PANGO_SCALE / 2) / PANGO_SCALE));
          ends->push_back(running);
        }
      }
      pen += clusterWidth;
      i = next;
    }
  }
  // Left-to-right runs on one line: the node keeps them, to be drawn.
  if (keep && ok && pen <= std::numeric_limits<int>::max() / 2) {
    if (inSlot) {
      s.keepRuns(*keepFor, std::move(kept));
    } else {
      s.releaseRun(*keepFor);
      keepFor->runs = std::move(kept);
    }
  } else
    FreeRuns(kept);
  if (itemized) g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
  if (s.glyphs->space > kScratchGlyphs) {
    // Shaping resizes the glyph string to itself each time: one grown by a long text
    // goes, so that short texts do not copy its room.
    pango_glyph_string_free(s.glyphs);
    s.glyphs = pango_glyph_string_new();
  }
  // A line past the int range of pango units is measured as its layout measures it.
  if (!ok || pen > std::numeric_limits<int>::max() / 2) return false;
  width = int((pen + PANGO_SCALE / 2) / PANGO_SCALE);
  return true;
}

PangoLayout* NewLayout(const ResolvedFont& rf) {
  PangoLayout* layout = pango_layout_new(rf.context);
  pango_layout_set_font_description(layout, rf.desc);
  ApplyAttributes(layout, rf.request);
  return layout;
}

}  // namespace

const WindowsFontMetrics* FontMapWindowsMetrics(const std::string& face, int emHeight, bool bold) {
  std::string f = TableFace(face);
  for (const WindowsFontMetrics& w : kWindowsMetrics)
    if (w.emHeight == emHeight && w.bold == bold && g_ascii_strcasecmp(w.face, f.c_str()) == 0) return &w;
  return nullptr;
}

bool FontMapSmoothsText(int lfQuality, int emHeight) {
  if (lfQuality == NONANTIALIASED_QUALITY) return false;
  if (lfQuality == ANTIALIASED_QUALITY || lfQuality == CLEARTYPE_QUALITY || lfQuality == 6 /* CLEARTYPE_NATURAL_QUALITY */)
    return true;
  return emHeight >= 18;
}

PangoContext* FontMapContext() { return State().context; }

FontRequest FontSpecFromLogFont(const LOGFONT& lf) {
  FontRequest fontRequest;
  fontRequest.face = lf.lfFaceName;
  // A height beyond what the font engine renders (a stored form's Font.Height of INT_MIN,
  // whose negation overflows) is the largest it renders.
  const int height = std::clamp(lf.lfHeight, -kMaxFontHeight, kMaxFontHeight);
  if (height < 0) {
    fontRequest.emHeight = -height;
  } else if (height > 0) {
    fontRequest.emHeight = 0;
    fontRequest.cellHeight = height;
  } else {
    fontRequest.emHeight = kDefaultEmHeight;
  }
  fontRequest.weight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
  fontRequest.italic = lf.lfItalic != 0;
  fontRequest.underline = lf.lfUnderline != 0;
  fontRequest.strikeout = lf.lfStrikeOut != 0;
  fontRequest.escapement = lf.lfEscapement;
  fontRequest.avgWidth = lf.lfWidth > 0 ? lf.lfWidth : 0;
  int em = fontRequest.emHeight > 0 ? fontRequest.emHeight : fontRequest.cellHeight;
  fontRequest.antialias = FontMapSmoothsText(lf.lfQuality, em);
  return fontRequest;
}

const ResolvedFont& FontMapResolve(const FontRequest& fontRequest) { return Resolve(fontRequest); }

const PangoFontDescription* FontMapDescription(const FontRequest& fontRequest) { return Resolve(fontRequest).desc; }

const FontMetricsPx& FontMapMetrics(const FontRequest& fontRequest) { return Resolve(fontRequest).metrics; }

PangoLayout* FontMapNewLayout(const FontRequest& fontRequest) { return NewLayout(Resolve(fontRequest)); }

namespace {

// Cumulative right edges per code point of a laid-out text, from its character extents.
void LayoutEnds(PangoLayout* layout, std::string_view text, std::vector<int>& ends) {
  ends.clear();
  if (text.empty()) return;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  std::vector<std::pair<int, int>> charEnds;  // (byte index, right edge in pango units)
  do {
    PangoRectangle r;
    pango_layout_iter_get_char_extents(iter, &r);
    int right = std::max(r.x, r.x + r.width);
    charEnds.emplace_back(pango_layout_iter_get_index(iter), right);
  } while (pango_layout_iter_next_char(iter));
  pango_layout_iter_free(iter);
  // One entry per character in text order; running maximum keeps the list monotonic.
  int running = 0;
  for (auto& [index, right] : charEnds) {
    if (size_t(index) >= text.size()) break;
    running = std::max(running, (right + PANGO_SCALE / 2) / PANGO_SCALE);
    ends.push_back(running);
  }
}

// Gives a cached text its layout, and with it the ink box and baseline that drawing needs.
// A text measured from its shaped runs keeps the advance and character edges it has:
// the layout gives the same.
void LayOut(const ResolvedFont& font, TextNode& node) {
  FontMapState& s = State();
  FontMapText& entry = node.entry;
  PangoLayout* layout = NewLayout(font);
  pango_layout_set_text(layout, node.text.data(), int(node.text.size()));
  ++s.shaped;
  if (font.cyrillicCells) ApplyCyrillicCells(layout, font.cyrillicCells, node.text);
  entry.layout = layout;
  if (!node.ready) ++s.layouts;
  node.ready = true;
  s.releaseRun(node);
  // The node is among the most recently used: the least recently used texts make room.
  while (s.room() > kFontMapMeasuredTextCacheLimit && &s.texts.back() != &node) s.evictOne();
  if (!node.text.empty()) {
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    const int width = (logical.width + PANGO_SCALE / 2) / PANGO_SCALE;
    assert(!node.measured || entry.width == width);
    entry.width = width;
    pango_extents_to_pixels(&ink, nullptr);  // inclusive: whole pixels around the ink
    entry.inkLeft = ink.x - 1;
    entry.inkTop = ink.y - 1;
    entry.inkRight = ink.x + ink.width + 1;
    entry.inkBottom = ink.y + ink.height + 1;
  }
  entry.baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
#ifndef NDEBUG
  if (entry.endsReady) {
    std::vector<int> ends;
    LayoutEnds(layout, node.text, ends);
    assert(ends == entry.ends);
  }
#endif
}

// The cached node of a text, added when the cache does not hold it: measured from its
// shaped runs (advance and character edges, no layout) where it can be, else laid out.
// The cached node of a text, as recently used; null when the cache does not hold the text.
TextNode* CachedNode(FontMapState& s, std::uint64_t hash, int font, std::string_view text) {
  TextList::iterator* it = s.textIndex.Find(hash, font, text);
  if (!it) return nullptr;
  // A node put at the front fewer than kTextCacheFresh moves ago is still far from the
  // back (every move passes it by one place at most), so it stays where it is: moving it
  // would touch its neighbours too, which costs a cache miss each when many texts are
  // drawn in turn.
  TextNode& node = **it;
  if (s.moves - node.moved >= kTextCacheFresh && *it != s.texts.begin()) {
    s.texts.splice(s.texts.begin(), s.texts, *it);  // the iterator stays valid
    node.moved = ++s.moves;
  }
  return &node;
}

TextNode& TextNodeOf(const ResolvedFont& font, std::string_view text) {
  FontMapState& s = State();
  std::uint64_t hash = TextHash(font.id, text);
  if (TextNode* node = CachedNode(s, hash, font.id, text)) return *node;
  while (!s.texts.empty() && (s.room() >= kFontMapMeasuredTextCacheLimit || s.maskBytes > kFontMapTextMaskBudget))
    s.evictOne();
  if (s.spareNodes.empty())
    s.texts.emplace_front();
  else
    s.texts.splice(s.texts.begin(), s.spareNodes, s.spareNodes.begin());  // evicted last: still in the cache
  TextNode& node = s.texts.front();
  node.moved = ++s.moves;
  node.hash = hash;
  node.font = font.id;
  node.text.assign(text);
  s.textIndex.Insert(hash, s.texts.begin());
  if (s.drawScopes == 0 && MeasureShaped(font, node.text, node.entry.width, &node.entry.ends, &node)) {
    node.measured = true;
    node.entry.endsReady = true;
  } else {
    LayOut(font, node);
  }
  // The text that leaves next was last used long ago: a list paged through brings a new
  // text again soon, and the evicted node is then in the cache instead of in memory.
  if (s.room() + kLayoutRoom >= kFontMapMeasuredTextCacheLimit) {
    // The list's node: its links, then the text node.
    const char* last = reinterpret_cast<const char*>(&s.texts.back()) - 2 * sizeof(void*);
    for (std::size_t line = 0; line < sizeof(TextNode) + 2 * sizeof(void*); line += 64) __builtin_prefetch(last + line);
  }
  return node;
}

}  // namespace

std::size_t FontMapLaidOutTexts() { return State().layouts; }

std::size_t FontMapShapedTexts() { return State().shaped; }

std::size_t FontMapTextsDrawnFromRuns() { return State().drawnFromRuns; }

std::size_t FontMapMasksSummedFromGlyphs() { return State().masksFromGlyphs; }

std::size_t FontMapTextsShapedStraight() { return State().shapedStraight; }

FontMapText& FontMapTextEntry(const ResolvedFont& font, std::string_view text) {
  TextNode& node = TextNodeOf(font, text);
  if (!node.entry.layout) LayOut(font, node);
  return node.entry;
}

namespace {

// The alpha bytes of n 32-bit pixels.
void CopyAlpha(const std::uint32_t* from, unsigned char* to, int n) {
  int i = 0;
#ifdef __SSE2__
  // Sixteen pixels a step: each pixel's alpha shifted down, then packed to bytes.
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)), 24);
    const __m128i b = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 4)), 24);
    const __m128i c = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 8)), 24);
    const __m128i d = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 12)), 24);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
  }
#endif
  for (; i < n; ++i) to[i] = static_cast<unsigned char>(from[i] >> 24);
}

// The kept surface a mask of w x h pixels is drawn on, with its top-left w x h pixels
// cleared; null for a mask larger than the kept surface may grow. A glyph's pixels do not
// depend on the surface around them: the mask's box holds what a surface of the mask's own
// size gives (what a glyph draws past the box is left there and cleared when a later mask
// takes those pixels).
cairo_surface_t* MaskSurface(int w, int h) {
  if (w > kMaskSurfaceWidth || h > kMaskSurfaceHeight) return nullptr;
  FontMapState& s = State();
  int width = s.maskSurface ? cairo_image_surface_get_width(s.maskSurface) : 0;
  int height = s.maskSurface ? cairo_image_surface_get_height(s.maskSurface) : 0;
  if (w > width || h > height) {
    if (s.maskCairo) cairo_destroy(s.maskCairo);
    if (s.maskSurface) cairo_surface_destroy(s.maskSurface);
    width = std::min(kMaskSurfaceWidth, std::max({width, w, 256}));
    height = std::min(kMaskSurfaceHeight, std::max({height, h, 32}));
    s.maskSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    s.maskCairo = cairo_create(s.maskSurface);
    if (cairo_status(s.maskCairo) != CAIRO_STATUS_SUCCESS) {
      cairo_destroy(s.maskCairo);
      cairo_surface_destroy(s.maskSurface);
      s.maskCairo = nullptr;
      s.maskSurface = nullptr;
      return nullptr;
    }
  }
  cairo_surface_flush(s.maskSurface);
  unsigned char* data = cairo_image_surface_get_data(s.maskSurface);
  const int stride = cairo_image_surface_get_stride(s.maskSurface);
  for (int row = 0; row < h; ++row) std::memset(data + std::ptrdiff_t(row) * stride, 0, std::size_t(w) * 4);
  cairo_surface_mark_dirty_rectangle(s.maskSurface, 0, 0, w, h);
  return s.maskSurface;
}

// The first inked pixel of a row of w pixels (w when none is), and one past its last inked
// pixel (the row has one): eight pixels a step, a mask's rows being mostly clear.
int FirstInked(const unsigned char* p, int w) {
  int i = 0;
  if constexpr (std::endian::native == std::endian::little)
    for (; i + 8 <= w; i += 8) {
      std::uint64_t v;
      std::memcpy(&v, p + i, 8);
      if (v) return i + std::countr_zero(v) / 8;
    }
  while (i < w && p[i] == 0) ++i;
  return i;
}
int EndInked(const unsigned char* p, int w) {
  int i = w;
  if constexpr (std::endian::native == std::endian::little)
    for (; i >= 8; i -= 8) {
      std::uint64_t v;
      std::memcpy(&v, p + i - 8, 8);
      if (v) return i - std::countl_zero(v) / 8;
    }
  while (i > 0 && p[i - 1] == 0) --i;
  return i;
}

// The box of a mask's inked pixels (rows of `stride` bytes, w x h pixels): false when none is
// inked.
bool InkedBox(const unsigned char* mask, int stride, int w, int h, int& left, int& top, int& right, int& bottom) {
  left = w;
  right = 0;
  top = -1;
  bottom = 0;
  for (int row = 0; row < h; ++row) {
    const unsigned char* p = mask + std::ptrdiff_t(row) * stride;
    const int first = FirstInked(p, w);
    if (first == w) continue;
    if (top < 0) top = row;
    bottom = row + 1;
    left = std::min(left, first);
    right = std::max(right, EndInked(p, w));
  }
  return top >= 0;
}

// Keeps a mask made over the text's mask box (rows of `stride` bytes at `from`, w x h
// pixels, its pixel (0, 0) at (x, y) from the layout's top-left) as the entry's own, cut to
// its inked pixels: the box's margin and the rows above the glyphs are clear (a small crisp
// text inks half its box), and a clear pixel composited leaves the target as it is, so the
// text draws the same pixels from fewer bytes, and its new block has fewer lines to write.
// `from` is the block kept, shrunk in place, when `room` gives its bytes, else (room 0) a
// scratch block copied into a new one. `inked`, when given, is the box of its inked pixels
// (a mask summed from glyph images knows it from the images): the rows are not searched for
// it. False when no block can be had.
bool KeepInkedMask(FontMapText& entry, unsigned char* from, int stride, int x, int y, int w, int h, std::size_t room,
                   const RECT* inked = nullptr) {
  const bool own = room > 0;
  int left = 0, top = 0, right = 1, bottom = 1;
  if (inked) {
#ifndef NDEBUG
    int l = 0, t = 0, r = 0, b = 0;
    const bool any = InkedBox(from, stride, w, h, l, t, r, b);
    assert(any == (inked->left < inked->right && inked->top < inked->bottom));
    assert(!any || (l == inked->left && t == inked->top && r == inked->right && b == inked->bottom));
#endif
    if (inked->left < inked->right && inked->top < inked->bottom)
      left = int(inked->left), top = int(inked->top), right = int(inked->right), bottom = int(inked->bottom);
  } else if (!InkedBox(from, stride, w, h, left, top, right, bottom)) {
    left = top = 0, right = bottom = 1;  // one clear pixel
  }
  const int width = right - left, height = bottom - top, toStride = KeptMaskStride(width);
  const std::size_t bytes = SumBlockBytes(toStride, height);
  auto* to = own ? from : static_cast<unsigned char*>(std::malloc(bytes));
  if (!to) return false;
  // Row by row from the top: in place, a row's bytes never move past where a later row's
  // start, since the rows only get shorter and move up.
  for (int row = 0; row < height; ++row) {
    unsigned char* q = to + std::ptrdiff_t(row) * toStride;
    std::memmove(q, from + std::ptrdiff_t(top + row) * stride + left, std::size_t(width));
    std::fill(q + width, q + toStride, static_cast<unsigned char>(0));
  }
  if (own && bytes != room)
    if (void* fitted = std::realloc(to, bytes)) to = static_cast<unsigned char*>(fitted);
  entry.mask = to;
  entry.maskX = x + left;
  entry.maskY = y + top;
  entry.maskWidth = width;
  entry.maskHeight = height;
  entry.maskStride = toStride;
  State().maskBytes += MaskBytes(entry);
  return true;
}

// Makes the entry's coverage mask over its ink box (from its ink box, width and the
// baseline it is drawn at): `show` draws the text with the layout's top-left at the current
// point. False when it cannot be made.
// The box of the entry's mask from the layout's top-left (from its ink box and width);
// false when the text is too large for a mask.
bool MaskBox(const FontMapText& entry, int& x, int& y, int& w, int& h) {
  // The ink box with a margin for glyphs the rasteriser spreads a little further.
  constexpr int kMargin = 2;
  x = std::min(0, entry.inkLeft) - kMargin;
  y = std::min(0, entry.inkTop) - kMargin;
  w = std::max(entry.width, entry.inkRight) + kMargin - x;
  h = entry.inkBottom + kMargin - y;
  // Masks are kept for every cached text: long texts are drawn straight instead, so that the
  // cache's masks stay within a few megabytes.
  constexpr long long kMaxMaskBytes = 32 * 1024;
  return static_cast<long long>(std::max(w, 1)) * std::max(h, 1) <= kMaxMaskBytes;
}

template <class Show>
bool MakeMask(FontMapText& entry, Show show) {
  int x = 0, y = 0, w = 0, h = 0;
  if (!MaskBox(entry, x, y, w, h)) return false;
  // The glyphs are drawn onto 32-bit pixels and their alpha kept: the rasteriser has a
  // direct path for glyphs onto 32-bit pixels only; onto 8-bit ones each glyph takes its
  // general path, which clears scan-line buffers far larger than a glyph.
  const int mw = std::max(w, 1), mh = std::max(h, 1);
  cairo_surface_t* argb = MaskSurface(mw, mh);
  const bool scratch = argb != nullptr;
  cairo_t* cr = nullptr;
  if (scratch) {
    cr = State().maskCairo;
    cairo_new_path(cr);
  } else {
    argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mw, mh);
    cr = cairo_create(argb);
  }
  cairo_move_to(cr, -x, -y);
  show(cr);
  if (!scratch) cairo_destroy(cr);
  cairo_surface_flush(argb);
  // The alpha in rows of a multiple of 4 bytes, as 8-bit pixel images take them, kept cut to
  // its inked part in a block of the size every kept mask's block has (SumBlockBytes), so
  // that a block evicted with its text can take a mask summed from glyph images
  // (recycleMask).
  bool kept = cairo_surface_status(argb) == CAIRO_STATUS_SUCCESS;
  if (kept) {
    const int toStride = KeptMaskStride(mw);
    std::vector<unsigned char>& to = State().maskScratch;
    to.resize(std::max(to.size(), std::size_t(toStride) * std::size_t(mh)));
    const unsigned char* from = cairo_image_surface_get_data(argb);
    const int fromStride = cairo_image_surface_get_stride(argb);
    for (int row = 0; row < mh; ++row)
      CopyAlpha(reinterpret_cast<const std::uint32_t*>(from + std::ptrdiff_t(row) * fromStride),
                to.data() + std::ptrdiff_t(row) * toStride, mw);
    kept = KeepInkedMask(entry, to.data(), toStride, x, y, mw, mh, 0);
  }
  if (!scratch) cairo_surface_destroy(argb);
  return kept;
}

// Draws a shaped run at the current point as pango draws a glyph string there, handing
// its glyphs to cairo at once: the same glyphs at the same places in the run's font,
// without the renderer pango sets up and saves the context for on every call. A run with
// a glyph the font lacks (drawn as a box with its code) is left to pango.
void ShowRun(cairo_t* cr, const ShapedRun& run) {
  const PangoGlyphString* glyphs = run.glyphs;
  cairo_scaled_font_t* scaled =
      PANGO_IS_CAIRO_FONT(run.font) ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run.font)) : nullptr;
  bool direct = scaled && cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS;
  for (int i = 0; direct && i < glyphs->num_glyphs; ++i)
    direct = (glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0;
  if (!direct) {
    pango_cairo_show_glyph_string(cr, run.font, run.glyphs);
    return;
  }
  double baseX = 0, baseY = 0;
  cairo_get_current_point(cr, &baseX, &baseY);
  constexpr int kStackGlyphs = 64;
  cairo_glyph_t stack[kStackGlyphs];
  std::vector<cairo_glyph_t> heap;
  cairo_glyph_t* out = stack;
  if (glyphs->num_glyphs > kStackGlyphs) {
    heap.resize(std::size_t(glyphs->num_glyphs));
    out = heap.data();
  }
  int count = 0;
  long long pen = 0;  // pango units from the run's start
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    const PangoGlyphInfo& g = glyphs->glyphs[i];
    if (g.glyph != PANGO_GLYPH_EMPTY) {
      out[count].index = g.glyph;
      out[count].x = baseX + double(pen + g.geometry.x_offset) / PANGO_SCALE;
      out[count].y = g.geometry.y_offset == 0 ? baseY : baseY + double(g.geometry.y_offset) / PANGO_SCALE;
      ++count;
    }
    pen += g.geometry.width;
  }
  cairo_set_scaled_font(cr, scaled);
  cairo_show_glyphs(cr, out, count);
}

// The font a run is drawn in with its scaled font, when cairo can draw it (a pango cairo
// font whose scaled font is sound); null otherwise. The few fonts a program draws with are
// looked up once each: asking pango for a font's scaled font checks the font's types on
// every call.
GlyphFont* GlyphFontOf(PangoFont* font) {
  FontMapState& s = State();
  for (GlyphFont& f : s.glyphFonts)
    if (f.font == font) return cairo_scaled_font_status(f.scaled) == CAIRO_STATUS_SUCCESS ? &f : nullptr;
  cairo_scaled_font_t* scaled = PANGO_IS_CAIRO_FONT(font) ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
  if (!scaled || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) return nullptr;
  GlyphFont f;
  f.font = PANGO_FONT(g_object_ref(font));
  f.scaled = scaled;  // the font's own, for the font's lifetime
  s.glyphFonts.push_back(std::move(f));
  return &s.glyphFonts.back();
}

// Whether cairo draws every glyph of a run itself (ShowRun hands them over at once): a
// glyph the font lacks is drawn by pango as a box with its code.
bool DrawnByCairo(const ShapedRun& run) {
  if (!GlyphFontOf(run.font)) return false;
  for (int i = 0; i < run.glyphs->num_glyphs; ++i)
    if ((run.glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) return false;
  return true;
}

// Pango's ink and logical extents of a glyph of a run's font (the glyph's alone, from its
// origin), from the font's table where the font is one cairo draws.
void GlyphExtentsOf(GlyphFont* font, PangoFont* pangoFont, PangoGlyph glyph, PangoRectangle& ink, int& logicalY,
                    int& logicalHeight) {
  if (!font || glyph > 0xFFFF) {
    PangoRectangle logical;
    pango_font_get_glyph_extents(pangoFont, glyph, &ink, &logical);
    logicalY = logical.y;
    logicalHeight = logical.height;
    return;
  }
  if (glyph >= font->extents.size()) font->extents.resize(std::size_t(glyph) + 1);
  GlyphFont::Extents& e = font->extents[glyph];
  if (!e.known) {
    PangoRectangle logical;
    pango_font_get_glyph_extents(pangoFont, glyph, &e.ink, &logical);
    e.logicalY = logical.y;
    e.logicalHeight = logical.height;
    e.known = true;
  }
  ink = e.ink;
  logicalY = e.logicalY;
  logicalHeight = e.logicalHeight;
}

// A run's ink and logical extents summed from its glyphs' as pango sums a glyph string's
// (pango units from the run's start and baseline): the ink of the glyphs with ink, each
// moved by its offset; the logical box as wide as the advances, as high as the glyphs'
// logical boxes reach.
void RunGlyphExtents(const ShapedRun& run, PangoRectangle& ink, PangoRectangle& logical) {
  ink = PangoRectangle{};
  logical = PangoRectangle{};
  GlyphFont* font = GlyphFontOf(run.font);
  const PangoGlyphString* glyphs = run.glyphs;
  int pen = 0;
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    const PangoGlyphInfo& g = glyphs->glyphs[i];
    PangoRectangle glyphInk;
    int logicalY = 0, logicalHeight = 0;
    GlyphExtentsOf(font, run.font, g.glyph, glyphInk, logicalY, logicalHeight);
    if (glyphInk.width != 0 && glyphInk.height != 0) {
      const int x = pen + glyphInk.x + g.geometry.x_offset, y = glyphInk.y + g.geometry.y_offset;
      if (ink.width == 0 || ink.height == 0) {
        ink = PangoRectangle{x, y, glyphInk.width, glyphInk.height};
      } else {
        const int left = std::min(ink.x, x), top = std::min(ink.y, y);
        ink.width = std::max(ink.x + ink.width, x + glyphInk.width) - left;
        ink.height = std::max(ink.y + ink.height, y + glyphInk.height) - top;
        ink.x = left;
        ink.y = top;
      }
    }
    logical.width += g.geometry.width;
    if (i == 0) {
      logical.y = logicalY;
      logical.height = logicalHeight;
    } else {
      const int top = std::min(logical.y, logicalY);
      logical.height = std::max(logical.y + logical.height, logicalY + logicalHeight) - top;
      logical.y = top;
    }
    pen += g.geometry.width;
  }
#ifndef NDEBUG
  PangoRectangle pangoInk, pangoLogical;
  pango_glyph_string_extents(run.glyphs, run.font, &pangoInk, &pangoLogical);
  assert(pangoInk.x == ink.x && pangoInk.y == ink.y && pangoInk.width == ink.width && pangoInk.height == ink.height);
  assert(pangoLogical.x == logical.x && pangoLogical.y == logical.y && pangoLogical.width == logical.width &&
         pangoLogical.height == logical.height);
#endif
}

// The ink box and baseline of an entry, which RunExtents sets: kept to be put back where
// what it was worked out for cannot be done.
struct RunBox {
  int baseline, inkLeft, inkTop, inkRight, inkBottom;
};
RunBox RunBoxOf(const FontMapText& entry) {
  return RunBox{entry.baseline, entry.inkLeft, entry.inkTop, entry.inkRight, entry.inkBottom};
}
void PutBack(FontMapText& entry, const RunBox& box) {
  entry.baseline = box.baseline;
  entry.inkLeft = box.inkLeft;
  entry.inkTop = box.inkTop;
  entry.inkRight = box.inkRight;
  entry.inkBottom = box.inkBottom;
}

// Gives a text not laid out the ink box and baseline a layout of it gives, from the runs its
// measuring kept (left-to-right runs side by side from the line's start, on the line's
// baseline). False (nothing changed) when a run or the baseline lies off the pixel grid.
bool RunExtents(TextNode& node) {
  FontMapText& entry = node.entry;
  // The line's extents as the layout sums its runs' (pango units, from the baseline).
  PangoRectangle ink{}, logical{};
  int pen = 0;
  for (const ShapedRun& r : node.runs) {
    PangoRectangle runInk, runLogical;
    RunGlyphExtents(r, runInk, runLogical);
    if (pen % PANGO_SCALE != 0) return false;
    assert(r.start == pen);
    if (ink.width == 0 || ink.height == 0) {
      ink = runInk;
      ink.x += pen;
    } else if (runInk.width != 0 && runInk.height != 0) {
      const int left = std::min(ink.x, pen + runInk.x), top = std::min(ink.y, runInk.y);
      ink.width = std::max(ink.x + ink.width, pen + runInk.x + runInk.width) - left;
      ink.height = std::max(ink.y + ink.height, runInk.y + runInk.height) - top;
      ink.x = left;
      ink.y = top;
    }
    const int left = std::min(logical.x, pen + runLogical.x), top = std::min(logical.y, runLogical.y);
    logical.width = std::max(logical.x + logical.width, pen + runLogical.x + runLogical.width) - left;
    logical.height = std::max(logical.y + logical.height, runLogical.y + runLogical.height) - top;
    logical.x = left;
    logical.y = top;
    pen += runLogical.width;
  }
  // The layout's line has its top at 0 and its baseline below it by the line's ascent.
  const int baseline = -logical.y;
  if (baseline % PANGO_SCALE != 0) return false;
  assert(entry.width == (logical.width + PANGO_SCALE / 2) / PANGO_SCALE);
  ink.y += baseline;
  pango_extents_to_pixels(&ink, nullptr);  // inclusive: whole pixels around the ink
  entry.inkLeft = ink.x - 1;
  entry.inkTop = ink.y - 1;
  entry.inkRight = ink.x + ink.width + 1;
  entry.inkBottom = ink.y + ink.height + 1;
  entry.baseline = baseline / PANGO_SCALE;
  return true;
}

bool SumGlyphImages(const FontMapText& entry, unsigned char* block, RECT& inked);

// Makes the mask of a text, its ink box and baseline given (RunExtents), from its glyphs'
// images (SumGlyphImages) in a block of its own: the pixels cairo drawing the runs gives, for
// a fraction of the cost. False (nothing changed) when that sum cannot be made (a glyph cairo
// does not draw, off the pixel grid or outside the box).
bool MaskFromGlyphImages(TextNode& node) {
  FontMapText& entry = node.entry;
  FontMapText sum;  // the runs, box and baseline the sum takes (not the character edges)
  sum.baseline = entry.baseline;
  int x = 0, y = 0, w = 0, h = 0;
  if (!MaskBox(entry, x, y, w, h)) return false;
  sum.maskX = x;
  sum.maskY = y;
  sum.maskWidth = std::max(w, 1);
  sum.maskHeight = std::max(h, 1);
  sum.runs = node.runs.data();
  sum.runCount = int(node.runs.size());
  // Summed in the scratch block (rows of a multiple of 4 bytes, zero past the box), then its
  // inked part kept.
  const int stride = KeptMaskStride(sum.maskWidth);
  std::vector<unsigned char>& block = State().maskScratch;
  block.resize(std::max(block.size(), SumBlockBytes(stride, sum.maskHeight)));
  RECT inked{};
  if (!SumGlyphImages(sum, block.data(), inked) ||
      !KeepInkedMask(entry, block.data(), stride, sum.maskX, sum.maskY, sum.maskWidth, sum.maskHeight, 0, &inked))
    return false;
  ++State().masksFromGlyphs;
  return true;
}

// Gives a text drawn straight from its runs the mask that drawing made of them, when it is
// among the last kRecentMasks FontMapRunMask made: the block is taken over as the text's
// own instead of the same mask being made again. False (nothing changed) when none of them
// is its.
bool TakeRecentMask(TextNode& node) {
  FontMapState& s = State();
  FontMapText& entry = node.entry;
  if (!entry.runs) return false;
  for (int k = 1; k <= kRecentMasks; ++k) {  // the newest first
    RecentMask& m = s.recentMasks[(s.recentMaskNext + kRecentMasks - k) % kRecentMasks];
    if (m.runs != entry.runs || m.runCount != entry.runCount || m.x != entry.maskX || m.y != entry.maskY ||
        m.width != entry.maskWidth || m.height != entry.maskHeight || m.baseline != entry.baseline)
      continue;
    // Cut to its inked part in place; a block grown for a larger mask before gives back what
    // this one does not take.
    KeepInkedMask(entry, m.block, KeptMaskStride(m.width), m.x, m.y, m.width, m.height, m.room,
                  m.summed ? &m.inked : nullptr);
    if (m.summed) ++s.masksFromGlyphs;
    m = RecentMask{};
    return true;
  }
  return false;
}

// Makes the mask of a text not laid out from the runs its measuring kept: from its glyphs'
// images where they can be summed, else each run drawn where the layout draws it. False
// (nothing changed) when the node keeps no runs, a run or the baseline lies off the pixel
// grid, or the mask cannot be made.
bool MaskFromRun(const ResolvedFont& font, TextNode& node) {
  FontMapState& s = State();
  FontMapText& entry = node.entry;
  if (node.runs.empty() || entry.layout || entry.mask || node.text.empty()) return false;
  const RunBox saved = RunBoxOf(entry);
  // A text drawn once straight from its runs has their ink box and baseline already.
  if (!entry.runs && !RunExtents(node)) return false;
  const bool made = TakeRecentMask(node) || MaskFromGlyphImages(node) || MakeMask(entry, [&](cairo_t* cr) {
    double x = 0, y = 0;
    cairo_get_current_point(cr, &x, &y);
    for (std::size_t i = 0; i < node.runs.size(); ++i) {
      cairo_move_to(cr, x + node.runs[i].start / PANGO_SCALE, y + entry.baseline);
      ShowRun(cr, node.runs[i]);
    }
  });
  if (!made) {
    PutBack(entry, saved);
    return false;
  }
#ifndef NDEBUG
  {
    // The text laid out gives the same box, baseline and pixels.
    PangoLayout* layout = NewLayout(font);
    pango_layout_set_text(layout, node.text.data(), int(node.text.size()));
    if (font.cyrillicCells) ApplyCyrillicCells(layout, font.cyrillicCells, node.text);
    PangoRectangle layoutInk, layoutLogical;
    pango_layout_get_extents(layout, &layoutInk, &layoutLogical);
    pango_extents_to_pixels(&layoutInk, nullptr);
    assert(layoutInk.x - 1 == entry.inkLeft && layoutInk.y - 1 == entry.inkTop &&
           layoutInk.x + layoutInk.width + 1 == entry.inkRight && layoutInk.y + layoutInk.height + 1 == entry.inkBottom);
    assert(pango_layout_get_baseline(layout) / PANGO_SCALE == entry.baseline);
    assert((layoutLogical.width + PANGO_SCALE / 2) / PANGO_SCALE == entry.width);
    // The layout drawn on a surface of the mask's own size, not the kept one.
    cairo_surface_t* own = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, entry.maskWidth, entry.maskHeight);
    cairo_t* cr = cairo_create(own);
    cairo_move_to(cr, -entry.maskX, -entry.maskY);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    cairo_surface_flush(own);
    for (int row = 0; row < entry.maskHeight; ++row) {
      const auto* p = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(own) +
                                                            std::ptrdiff_t(row) * cairo_image_surface_get_stride(own));
      const unsigned char* q = entry.mask + std::ptrdiff_t(row) * entry.maskStride;
      for (int col = 0; col < entry.maskWidth; ++col) assert(q[col] == (p[col] >> 24));
      for (int col = entry.maskWidth; col < entry.maskStride; ++col) assert(q[col] == 0);
    }
    cairo_surface_destroy(own);
    g_object_unref(layout);
  }
#else
  (void)font;
#endif
  if (!node.ready) ++s.layouts;
  node.ready = true;
  s.releaseRun(node);
  // The node is among the most recently used: the least recently used texts make room.
  while (s.room() > kFontMapMeasuredTextCacheLimit && &s.texts.back() != &node) s.evictOne();
  return true;
}

// Readies a text measured from its shaped runs and not drawn yet to be drawn straight from
// those runs: its ink box, baseline and mask box as its mask would have them, the runs
// handed out in the entry and kept (out of the kept runs' slots) for the mask the text gets
// when it is drawn again. False (nothing changed) when the text keeps no runs, has a glyph
// cairo does not draw, or is too large for a mask; and for a text of several runs too large
// for the kept surface: drawing its runs one over another straight onto the target would
// not give its mask's pixels where they overlap, so its mask is always made.
bool DirectFromRun(TextNode& node) {
  FontMapState& s = State();
  FontMapText& entry = node.entry;
  if (node.runSlot < 0 || node.runs.empty() || entry.layout || entry.mask || node.text.empty()) return false;
  for (const ShapedRun& r : node.runs)
    if (!DrawnByCairo(r)) return false;
  const RunBox saved = RunBoxOf(entry);
  int x = 0, y = 0, w = 0, h = 0;
  if (!RunExtents(node)) return false;
  if (!MaskBox(entry, x, y, w, h) || (node.runs.size() > 1 && (w > kMaskSurfaceWidth || h > kMaskSurfaceHeight))) {
    PutBack(entry, saved);
    return false;
  }
  entry.maskX = x;
  entry.maskY = y;
  entry.maskWidth = std::max(w, 1);
  entry.maskHeight = std::max(h, 1);
  entry.maskStride = 0;
  ++s.drawnFromRuns;
  entry.runs = node.runs.data();
  entry.runCount = int(node.runs.size());
  s.keptRuns[node.runSlot] = nullptr;
  node.runSlot = -1;
  if (!node.ready) ++s.layouts;
  node.ready = true;
  // The node is among the most recently used: the least recently used texts make room.
  while (s.room() > kFontMapMeasuredTextCacheLimit && &s.texts.back() != &node) s.evictOne();
  return true;
}

// Makes the mask of a text measured from its shaped runs whose runs are gone (only the texts
// measured last keep theirs) and that has neither a mask nor a layout: shaped again as it
// was to be measured, and its mask made from those runs as from runs it kept, which costs
// a fraction of laying it out and drawing the layout. False (nothing made) for a text that
// keeps no runs when shaped (drawn lines need the layout) or whose mask cannot be made from
// its runs: lay it out then.
bool MaskFromShapingAgain(const ResolvedFont& font, TextNode& node) {
  FontMapText& entry = node.entry;
  if (!node.measured || !node.runs.empty() || entry.layout || entry.mask || node.text.empty() ||
      font.request.underline || font.request.strikeout)
    return false;
  int width = 0;
  if (!MeasureShaped(font, node.text, width, nullptr, &node, false)) return false;
  assert(width == entry.width);
  return MaskFromRun(font, node);
}

}  // namespace

const unsigned char* FontMapTextMask(FontMapText& entry) {
  if (entry.mask || !entry.layout) return entry.mask;
  MakeMask(entry, [&](cairo_t* cr) { pango_cairo_show_layout(cr, entry.layout); });
  return entry.mask;
}

FontMapText& FontMapTextMaskEntry(const ResolvedFont& font, std::string_view text) {
  TextNode& node = TextNodeOf(font, text);
  FontMapText& entry = node.entry;
  if (entry.mask || MaskFromRun(font, node) || MaskFromShapingAgain(font, node)) return entry;
  if (!entry.layout) LayOut(font, node);
  FontMapTextMask(entry);
  return entry;
}

FontMapText& FontMapTextDrawEntry(const ResolvedFont& font, std::string_view text) {
  TextNode& node = TextNodeOf(font, text);
  FontMapText& entry = node.entry;
  if (entry.mask || DirectFromRun(node) || MaskFromRun(font, node) || MaskFromShapingAgain(font, node)) return entry;
  if (!entry.layout) LayOut(font, node);
  FontMapTextMask(entry);
  return entry;
}

namespace {

// The image of one glyph of a font, taken on first use; null when it cannot be taken.
// Drawn alone at a pixel position on a cleared surface, a glyph leaves there the coverage
// cairo composites it with onto any target. It is drawn with a blank margin around its ink
// box; a glyph reaching the margin is not taken. The result is valid until the next call.
const GlyphImage* GlyphImageOf(GlyphFont& font, PangoGlyph glyph) {
  FontMapState& s = State();
  // A font's glyph ids are 16-bit: anything else is no glyph cairo draws from the font.
  if (glyph > 0xFFFF) return nullptr;
  if (glyph < font.images.size() && font.images[glyph] != 0) return &s.glyphImages[font.images[glyph] - 1];
  // The glyphs of the few fonts a program draws with fit many times over; should they not,
  // the images go and are taken again.
  constexpr std::size_t kMaxGlyphImages = 16384;
  if (s.glyphImages.size() >= kMaxGlyphImages) {
    s.glyphImages.clear();
    for (GlyphFont& f : s.glyphFonts) std::fill(f.images.begin(), f.images.end(), 0u);
  }
  const auto keep = [&](GlyphImage&& image) {
    if (glyph >= font.images.size()) font.images.resize(std::size_t(glyph) + 1, 0u);
    s.glyphImages.push_back(std::move(image));
    font.images[glyph] = std::uint32_t(s.glyphImages.size());
    return &s.glyphImages.back();
  };
  cairo_scaled_font_t* scaled = font.scaled;
  cairo_glyph_t g{glyph, 0, 0};
  cairo_text_extents_t ink;
  cairo_scaled_font_glyph_extents(scaled, &g, 1, &ink);
  if (ink.width <= 0 || ink.height <= 0) return keep(GlyphImage{});
  constexpr int kPad = 3;
  const int x0 = int(std::floor(ink.x_bearing)) - kPad, y0 = int(std::floor(ink.y_bearing)) - kPad;
  const int w = int(std::ceil(ink.x_bearing + ink.width)) + kPad - x0;
  const int h = int(std::ceil(ink.y_bearing + ink.height)) + kPad - y0;
  if (w > 256 || h > 128) return nullptr;
  cairo_surface_t* argb = MaskSurface(w, h);
  if (!argb) return nullptr;
  cairo_t* cr = s.maskCairo;
  cairo_new_path(cr);
  cairo_set_scaled_font(cr, scaled);
  g.x = -x0;
  g.y = -y0;
  cairo_show_glyphs(cr, &g, 1);
  cairo_surface_flush(argb);
  const unsigned char* from = cairo_image_surface_get_data(argb);
  const int fromStride = cairo_image_surface_get_stride(argb);
  std::vector<unsigned char> alpha(std::size_t(w) * std::size_t(h));
  // The box of the inked pixels: the image is cut to it, so that it adds to a mask only
  // where the glyph inks.
  int left = w, top = h, right = 0, bottom = 0;
  for (int row = 0; row < h; ++row) {
    unsigned char* q = alpha.data() + std::ptrdiff_t(row) * w;
    CopyAlpha(reinterpret_cast<const std::uint32_t*>(from + std::ptrdiff_t(row) * fromStride), q, w);
    for (int col = 0; col < w; ++col)
      if (q[col] != 0) {
        left = std::min(left, col);
        right = std::max(right, col + 1);
        top = std::min(top, row);
        bottom = row + 1;
      }
  }
  GlyphImage image;
  if (left < right) {
    if (left == 0 || top == 0 || right == w || bottom == h) return nullptr;  // ink in the margin
    image.left = x0 + left;
    image.top = y0 + top;
    image.width = right - left;
    image.height = bottom - top;
    image.stride = (image.width + 15) & ~15;
    image.bits.assign(std::size_t(image.stride) * std::size_t(image.height), 0);
    for (int row = top; row < bottom; ++row)
      std::memcpy(image.bits.data() + std::ptrdiff_t(row - top) * image.stride,
                  alpha.data() + std::ptrdiff_t(row) * w + left, std::size_t(image.width));
  }
  return keep(std::move(image));
}

// Adds n bytes of coverage to a mask's, saturating: where glyphs overlap, their coverage
// sums as cairo sums it before compositing them. n is a multiple of 16.
void AddCoverage(unsigned char* to, const unsigned char* from, int n) {
#ifdef __SSE2__
  for (int i = 0; i < n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_adds_epu8(a, b));
  }
#else
  for (int i = 0; i < n; ++i) to[i] = static_cast<unsigned char>(std::min(255, to[i] + from[i]));
#endif
}

// Lays the coverage of a run over the coverage of the runs drawn before it, as cairo draws
// a run in opaque black over them: the run's coverage plus what it leaves of theirs. n is a
// multiple of 16.
void LayOver(unsigned char* to, const unsigned char* run, int n) {
  for (int block = 0; block < n; block += 16) {
#ifdef __SSE2__
    // Most of a text's box lies outside any one run's glyphs: sixteen bytes at a time skipped.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + block));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF) continue;
#endif
    for (int i = block; i < block + 16; ++i) {
      const unsigned a = run[i];
      if (a == 0) continue;
      const unsigned t = unsigned(to[i]) * (255 - a) + 0x80;
      to[i] = static_cast<unsigned char>(a + ((t + (t >> 8)) >> 8));
    }
  }
}

// Adds the images of one run's glyphs, the run starting `start` pango units from the line's
// start, to a mask of the entry's box whose rows are `stride` bytes, and widens `inked` to
// each image's box (an image is cut to its inked pixels, so the boxes together are the box of
// the mask's inked pixels). False when a glyph lies off the pixel grid or outside the box, or
// its image cannot be taken.
bool AddRunImages(const FontMapText& entry, const ShapedRun& run, unsigned char* mask, int stride, RECT& inked) {
  GlyphFont* font = GlyphFontOf(run.font);
  if (!font) return false;
  const std::vector<GlyphImage>& images = State().glyphImages;
  const PangoGlyphString* glyphs = run.glyphs;
  long long pen = run.start;  // pango units from the line's start
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    const PangoGlyphInfo& g = glyphs->glyphs[i];
    const long long gx = pen + g.geometry.x_offset;
    const int gy = g.geometry.y_offset;
    pen += g.geometry.width;
    if (g.glyph == PANGO_GLYPH_EMPTY) continue;
    // Cairo rounds a glyph's position to whole pixels: one off them would need that rounding.
    if ((g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0 || gx % PANGO_SCALE != 0 || gy % PANGO_SCALE != 0) return false;
    const GlyphImage* image = g.glyph < font->images.size() && font->images[g.glyph] != 0
                                  ? &images[font->images[g.glyph] - 1]
                                  : GlyphImageOf(*font, g.glyph);
    if (!image) return false;
    if (image->width == 0) continue;
    const long long col = gx / PANGO_SCALE + image->left - entry.maskX;
    const long long row = entry.baseline + gy / PANGO_SCALE + image->top - entry.maskY;
    // A glyph the box does not hold whole: the box would cut it.
    if (col < 0 || row < 0 || col + image->width > entry.maskWidth || row + image->height > entry.maskHeight)
      return false;
    if (inked.left >= inked.right) {
      inked = RECT{LONG(col), LONG(row), LONG(col + image->width), LONG(row + image->height)};
    } else {
      inked.left = std::min(inked.left, LONG(col));
      inked.top = std::min(inked.top, LONG(row));
      inked.right = std::max(inked.right, LONG(col + image->width));
      inked.bottom = std::max(inked.bottom, LONG(row + image->height));
    }
    unsigned char* to = mask + row * stride + col;
    const unsigned char* from = image->bits.data();
    const int n = image->stride;
#ifdef __SSE2__
    if (n == 16) {  // a glyph of text size: one block a row
      for (int r = 0; r < image->height; ++r, to += stride, from += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_adds_epu8(a, b));
      }
      continue;
    }
#endif
    for (int r = 0; r < image->height; ++r, to += stride, from += n) AddCoverage(to, from, n);
  }
  return true;
}

// Draws an entry's runs with the text's layout top-left at the current point.
void ShowRuns(cairo_t* cr, const FontMapText& entry) {
  double x = 0, y = 0;
  cairo_get_current_point(cr, &x, &y);
  for (int i = 0; i < entry.runCount; ++i) {
    cairo_move_to(cr, x + double(entry.runs[i].start) / PANGO_SCALE, y + entry.baseline);
    ShowRun(cr, entry.runs[i]);
  }
}

// The mask of an entry's runs summed from their glyphs' images into `block` (SumBlockBytes
// of its box, cleared here; rows of KeptMaskStride bytes, clear past the box), each run's sum
// laid over the runs' before it, with the box of its inked pixels (empty when none is: a run
// laid over another keeps the pixels either inks); false when a run's images cannot be summed.
bool SumGlyphImages(const FontMapText& entry, unsigned char* block, RECT& inked) {
  inked = RECT{};
  if (!entry.runs || entry.runCount <= 0 || entry.maskWidth <= 0 || entry.maskHeight <= 0) return false;
  const int stride = KeptMaskStride(entry.maskWidth);
  const std::size_t bytes = SumBlockBytes(stride, entry.maskHeight);
  std::memset(block, 0, bytes);
  if (!AddRunImages(entry, entry.runs[0], block, stride, inked)) return false;
  FontMapState& s = State();
  for (int i = 1; i < entry.runCount; ++i) {
    s.runLayer.assign(bytes, 0);
    if (!AddRunImages(entry, entry.runs[i], s.runLayer.data(), stride, inked)) return false;
    LayOver(block, s.runLayer.data(), int(bytes - 16));
  }
  return true;
}

// The mask of an entry's runs drawn by cairo on the kept surface, copied into `block`
// (SumBlockBytes of its box; rows of KeptMaskStride bytes, clear past the box); false when it
// cannot be made.
bool DrawRunsMask(const FontMapText& entry, unsigned char* block) {
  if (!entry.runs || entry.runCount <= 0 || entry.maskWidth <= 0 || entry.maskHeight <= 0) return false;
  cairo_surface_t* argb = MaskSurface(entry.maskWidth, entry.maskHeight);
  if (!argb) return false;
  FontMapState& s = State();
  cairo_t* cr = s.maskCairo;
  cairo_new_path(cr);
  cairo_move_to(cr, -entry.maskX, -entry.maskY);
  ShowRuns(cr, entry);
  cairo_surface_flush(argb);
  const int stride = KeptMaskStride(entry.maskWidth);
  std::memset(block, 0, SumBlockBytes(stride, entry.maskHeight));
  const unsigned char* from = cairo_image_surface_get_data(argb);
  const int fromStride = cairo_image_surface_get_stride(argb);
  for (int row = 0; row < entry.maskHeight; ++row)
    CopyAlpha(reinterpret_cast<const std::uint32_t*>(from + std::ptrdiff_t(row) * fromStride),
              block + std::ptrdiff_t(row) * stride, entry.maskWidth);
  return true;
}

}  // namespace

bool FontMapRunMask(FontMapText& entry, RECT* inked) {
  FontMapState& s = State();
  RecentMask& slot = s.recentMasks[s.recentMaskNext];
  s.recentMaskNext = (s.recentMaskNext + 1) % kRecentMasks;
  slot.runs = nullptr;
  if (!entry.runs || entry.runCount <= 0 || entry.maskWidth <= 0 || entry.maskHeight <= 0) return false;
  const int stride = KeptMaskStride(entry.maskWidth);
  const std::size_t bytes = SumBlockBytes(stride, entry.maskHeight);
  if (slot.room < bytes) {
    std::free(slot.block);
    slot.block = static_cast<unsigned char*>(std::malloc(bytes));
    slot.room = slot.block ? bytes : 0;
    if (!slot.block) return false;
  }
  // Several runs drawn one over another leave pixels their mask gives only: where their
  // glyphs cannot be summed, cairo draws them into the mask.
  RECT box{};
  const bool summed = SumGlyphImages(entry, slot.block, box);
  if (!summed && (entry.runCount < 2 || !DrawRunsMask(entry, slot.block))) return false;
  // Drawn by cairo, its inked part is not known: the whole box.
  if (!summed) box = RECT{0, 0, entry.maskWidth, entry.maskHeight};
  if (inked) *inked = box;
  entry.mask = slot.block;
  entry.maskStride = stride;
  slot.runs = entry.runs;
  slot.runCount = entry.runCount;
  slot.x = entry.maskX;
  slot.y = entry.maskY;
  slot.width = entry.maskWidth;
  slot.height = entry.maskHeight;
  slot.baseline = entry.baseline;
  slot.summed = summed;
  slot.inked = box;
#ifndef NDEBUG
  {
    // Cairo draws the runs over the same box with the same coverage.
    cairo_surface_t* own = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, entry.maskWidth, entry.maskHeight);
    cairo_t* cr = cairo_create(own);
    cairo_move_to(cr, -entry.maskX, -entry.maskY);
    ShowRuns(cr, entry);
    cairo_destroy(cr);
    cairo_surface_flush(own);
    for (int row = 0; row < entry.maskHeight; ++row) {
      const auto* p = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(own) +
                                                            std::ptrdiff_t(row) * cairo_image_surface_get_stride(own));
      const unsigned char* q = entry.mask + std::ptrdiff_t(row) * entry.maskStride;
      for (int col = 0; col < entry.maskWidth; ++col) assert(q[col] == (p[col] >> 24));
      for (int col = entry.maskWidth; col < entry.maskStride; ++col) assert(q[col] == 0);
    }
    cairo_surface_destroy(own);
    // The box handed out holds every inked pixel, and a summed mask's is their very box.
    int l = 0, t = 0, r = 0, b = 0;
    const bool any = InkedBox(entry.mask, entry.maskStride, entry.maskWidth, entry.maskHeight, l, t, r, b);
    assert(!any || (l >= box.left && t >= box.top && r <= box.right && b <= box.bottom));
    assert(!summed || (any ? l == box.left && t == box.top && r == box.right && b == box.bottom
                           : box.left >= box.right));
  }
#endif
  return true;
}

void FontMapShowRun(cairo_t* cr, const FontMapText& entry, double x, double y) {
  if (!entry.runs) return;
  cairo_move_to(cr, x, y);
  ShowRuns(cr, entry);
}

const std::vector<int>& FontMapTextEnds(const ResolvedFont&, FontMapText& entry, std::string_view text) {
  if (entry.endsReady) return entry.ends;
  LayoutEnds(entry.layout, text, entry.ends);
  entry.endsReady = true;
  return entry.ends;
}

const std::vector<int>& FontMapTextEnds(const ResolvedFont& font, std::string_view text) {
  TextNode& node = TextNodeOf(font, text);
  return FontMapTextEnds(font, node.entry, text);
}

PangoLayout* FontMapLayout(const FontRequest& fontRequest, std::string_view text) {
  return FontMapTextEntry(Resolve(fontRequest), text).layout;
}

FontMapDrawScope::FontMapDrawScope() { ++State().drawScopes; }

FontMapDrawScope::~FontMapDrawScope() { --State().drawScopes; }

FontMapMeasureScope::FontMapMeasureScope() { ++State().measureScopes; }

FontMapMeasureScope::~FontMapMeasureScope() {
  FontMapState& s = State();
  if (--s.measureScopes > 0) return;
  for (auto& [id, layout] : s.scratch) g_object_unref(layout);
  s.scratch.clear();
}

int FontMapTextWidth(const ResolvedFont& font, std::string_view text) {
  FontMapState& s = State();
  if (s.measureScopes == 0) return TextNodeOf(font, text).entry.width;
  if (TextList::iterator* it = s.textIndex.Find(TextHash(font.id, text), font.id, text)) return (**it).entry.width;
  int width = 0;
  if (MeasureShaped(font, text, width, nullptr)) return width;
  // The same steps as a cached entry's layout, in a layout kept for the font.
  PangoLayout*& layout = s.scratch[font.id];
  if (!layout) layout = NewLayout(font);
  pango_layout_set_text(layout, text.data(), int(text.size()));
  ++s.shaped;
  if (font.cyrillicCells) ApplyCyrillicCells(layout, font.cyrillicCells, text);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return (logical.width + PANGO_SCALE / 2) / PANGO_SCALE;
}

bool FontMapCachedTextWidth(const ResolvedFont& font, std::string_view text, int& width) {
  FontMapState& s = State();
  const std::uint64_t hash = TextHash(font.id, text);
  TextNode* node = nullptr;
  if (s.measureScopes == 0) {
    node = CachedNode(s, hash, font.id, text);
  } else if (TextList::iterator* it = s.textIndex.Find(hash, font.id, text)) {
    node = &**it;  // left where it is, as FontMapTextWidth leaves it while measuring many texts
  }
  if (!node) return false;
  if (node->utf8 < 0) node->utf8 = g_utf8_validate(node->text.data(), gssize(node->text.size()), nullptr) ? 1 : 0;
  if (!node->utf8) return false;
  width = node->entry.width;
  return true;
}

SIZE FontMapTextExtent(const FontRequest& fontRequest, std::string_view text) {
  const ResolvedFont& rf = Resolve(fontRequest);
  if (text.empty()) return SIZE{0, rf.metrics.height};
  return SIZE{TextNodeOf(rf, text).entry.width, rf.metrics.height};
}

void FontMapCharPositions(const FontRequest& fontRequest, std::string_view text, std::vector<int>& ends) {
  const ResolvedFont& rf = Resolve(fontRequest);
  ends = FontMapTextEnds(rf, text);
}

std::string FontMapResolveFamily(const std::string& face) {
  FontRequest fontRequest;
  fontRequest.face = face;
  return FontMapMetrics(fontRequest).familyUsed;
}
