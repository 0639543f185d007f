// libFuzzer target: any bytes handed to the grid through the clipboard or a drop. The
// first byte picks the way: the grid's own cells block, text, "HTML Format" to and from
// the desktop, or dropped text, rich text and a link. Nothing faults; a grid block that
// does not check pastes nothing.
#include <cstdint>
#include <cstring>
#include <memory>

#include "grid/VezIdid.h"
#include "grid/VezIdidDragDrop.h"
#include "platform/backend/ClipboardFormats.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"
#include "tests/grid/fuzz/GridSeeds.h"
#include "tests/support/FuzzSupport.h"

namespace {
// Puts one byte string on the clipboard in place of what it held. The block is one byte longer
// than Bytes and ends in a zero, so text formats are terminated, and a grid block also carries
// that extra byte. If the clipboard does not open, its old content stays.
void PutOnClipboard(UINT Format, const std::string& Bytes) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, Bytes.size() + 1);
  auto* p = static_cast<char*>(GlobalLock(h));
  std::memcpy(p, Bytes.data(), Bytes.size());
  p[Bytes.size()] = '\0';
  GlobalUnlock(h);
  // Once SetClipboardData succeeds the system owns the block, so it is freed here only on failure.
  if (!SetClipboardData(Format, h)) GlobalFree(h);
  CloseClipboard();
}

// Returns the whole block by its allocated size, so a closing zero and any rounding up by the
// allocator stay in the string. A format that is absent gives an empty string.
std::string FromClipboard(UINT Format) {
  std::string out;
  if (!OpenClipboard(nullptr)) return out;
  if (HANDLE h = GetClipboardData(Format)) {
    if (const auto* p = static_cast<const char*>(GlobalLock(h))) {
      out.assign(p, GlobalSize(h));
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return out;
}
}  // namespace

// The number passed with each seed is the case it is meant for in the switch of
// LLVMFuzzerTestOneInput, so the two must change together.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (grid_seeds::Folder().empty()) return 0;
  grid_seeds::TSeedGrid g;
  g.Grid->Navigation()->AllowFmtClipboard = true;
  g.Grid->CopyToClipBoard();
  grid_seeds::Write("cells", 0, FromClipboard(TDavEvadurAvuz::GridCellsFormat()));
  grid_seeds::Write("text", 1, FromClipboard(CF_TEXT));
  g.Grid->CopyToClipBoardAsHTML();
  grid_seeds::Write("html", 2, FromClipboard(RegisterClipboardFormat("HTML Format")));
  grid_seeds::Write("drop-text", 3, "a\tb\r\nc\td\r\n");
  grid_seeds::Write("drop-rtf", 4, "{\\rtf1\\ansi {\\b bold} plain\\par}");
  grid_seeds::Write("drop-url", 5, "http://example.org/a?b=c");
  return 0;
}

// The first byte modulo 6 picks the case: 8 gives 2, the HTML check, and 255 gives 3, dropped
// text. An input of one byte runs its case with empty data.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  fuzz_support::UseHeadless();
  auto form = std::make_unique<TForm>(nullptr);
  auto* grid = new TDavEvadurAvuz(form.get());
  grid->SetParent(form.get());
  grid->SetColCount(5);
  grid->SetRowCount(5);
  grid->Navigation()->AllowFmtClipboard = true;
  const std::string data(reinterpret_cast<const char*>(bytes + 1), size - 1);
  try {
    switch (bytes[0] % 6) {
      case 0: PutOnClipboard(TDavEvadurAvuz::GridCellsFormat(), data); grid->PasteFromClipboard(); break;
      case 1: PutOnClipboard(CF_TEXT, data); grid->PasteSelectionFromClipboard(); break;
      case 2: {
        // This case uses neither the clipboard nor the grid. The aborts end the process, as the
        // catch below takes only exceptions.
        const std::string desktop = desktopclip::BlockToDesktop("HTML Format", data);
        if (desktop.size() > data.size()) std::abort();
        // What goes in comes back out.
        if (data.find('\0') == std::string::npos &&
            desktopclip::BlockToDesktop("HTML Format", desktopclip::BlockFromDesktop("HTML Format", data)) != data)
          std::abort();
        break;
      }
      case 3: {
        TGridDropTarget target(grid);
        target.DropText(TPoint{30, 30}, data);
        break;
      }
      case 4: {
        TGridDropTarget target(grid);
        target.DropRTF(TPoint{30, 30}, data);
        break;
      }
      default: {
        TGridDropTarget target(grid);
        target.DropURL(TPoint{30, 30}, data);
        break;
      }
    }
  } catch (const Exception&) {
  }
  // Painting also follows a raised error, so the grid is drawn in whatever state the input left
  // it.
  fuzz_support::PaintControl(grid);
  return 0;
}
