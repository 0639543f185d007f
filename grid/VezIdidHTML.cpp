// HTML export of the grid: one table row per grid row, merged cells as spans, each
// distinct cell look as one CSS class, line breaks as <br>, addresses as links and cell
// pictures as JPEG files in an "images" folder beside the HTML file.
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>

#include "foundation/Deahtml.h"
#include "foundation/DizUtil.h"
#include "grid/VezIdid.h"
#include "platform/rtl/FileRead.h"
#include "platform/rtl/FileWrite.h"
#include "platform/rtl/SysUtils.h"

namespace {
// A value for a double-quoted attribute.
std::string AttrEscape(const std::string& s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '"': r += "&quot;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      default: r += c;
    }
  }
  return r;
}

// The file's address for an <img> source: always absolute (a relative "file://images/..."
// would name a host), with spaces, quotes and non-ASCII bytes escaped as the URI rules say.
std::string FileURI(const std::string& Path) {
  std::error_code ec;
  std::string abs = std::filesystem::absolute(Path, ec).lexically_normal().string();
  if (ec) abs = Path;
  gchar* uri = g_filename_to_uri(abs.c_str(), nullptr, nullptr);
  if (!uri) return "file://" + abs;
  std::string r(uri);
  g_free(uri);
  return r;
}

std::string Colour(TColor c) { return HTMLColor(static_cast<TColor>(ColorToRGB(c))); }

}  // namespace

void TDavEvadurAvuz::SaveToHTMLString(const std::string& ImageFolder, std::string& Out) { SaveToHTMLString(ImageFolder, Out, {}); }

namespace {

// A text that is an address as a link to it, shown without its protocol unless URLFull;
// mark-up is left as it is.
std::string LinkedContent(const std::string& content, bool URLShow, bool URLFull) {
  if (!URLShow || content.find("</") != std::string::npos) return content;
  std::string r = content;
  if (size_t p = content.find("://"); p != std::string::npos) {
    const std::string shown = URLFull ? content : content.substr(p + 3, 255);
    r = "<a href=\"" + AttrEscape(content) + "\">" + shown + "</a>";
  }
  if (size_t p = content.find("mailto:"); p != std::string::npos) {
    const std::string shown = URLFull ? content : content.substr(p + 7);
    r = "<a href=\"" + AttrEscape(content) + "\">" + shown + "</a>";
  }
  return r;
}

// The CSS declarations of a cell's look; colours only where the settings save them.
std::string CellCSS(const THTMLSettings& hs, const TBrush& brush, const TFont& font, TAlignment ha, TVAlignment va) {
  std::vector<std::string> decl;
  if (hs.SaveColor && brush.GetColor() != clNone) decl.push_back("background-color: #" + Colour(brush.GetColor()));
  if (hs.SaveColor && font.GetColor() != clNone) decl.push_back("color: #" + Colour(font.GetColor()));
  decl.push_back("font-size:" + std::to_string(font.GetSize()) + "pt");
  if (font.GetStyle().Contains(fsItalic)) decl.push_back("font-style: italic");
  if (font.GetStyle().Contains(fsBold)) decl.push_back("font-weight: bold");
  decl.push_back("font-family: " + font.GetName());
  if (ha == taRightJustify) decl.push_back("text-align: right");
  else if (ha == taCenter) decl.push_back("text-align: center");
  decl.push_back(va == vtaTop ? "vertical-align: top" : va == vtaCenter ? "vertical-align: middle" : "vertical-align: bottom");
  std::string css;
  for (size_t i = 0; i < decl.size(); ++i) css += (i ? ";" : "") + decl[i];
  return css;
}

// The page: XHTML's prologue where asked, the prefix, the style sheet of the classes, the
// table's opening tag and the table's lines.
std::string HTMLDocument(const THTMLSettings& hs, const std::vector<std::string>& classes,
                         const std::vector<std::string>& lines) {
  std::string out;
  if (hs.XHTML) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    out += "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\r\n";
    out += "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n";
    out += "<HTML xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\r\n";
  }
  out += hs.PrefixTag;
  out += "<style>\r\n";
  for (size_t i = 0; i < classes.size(); ++i) out += ".c" + std::to_string(i) + " {" + classes[i] + "}\r\n";
  out += "</style>\r\n";
  std::string table = "<TABLE BORDER=\"" + std::to_string(hs.BorderSize) + "\" CELLSPACING=\"" +
                      std::to_string(hs.CellSpacing) + "\" CELLPADDING=\"" + std::to_string(hs.CellPadding) + "\" ";
  if (!hs.Summary.empty()) table += "SUMMARY=\"" + AttrEscape(hs.Summary) + "\" ";
  if (!hs.TableStyle.empty()) table += " " + hs.TableStyle + " ";
  table += " WIDTH=\"" + std::to_string(hs.Width) + "%\">";
  out += table + "\r\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    out += lines[i];
    if (i + 1 < lines.size()) out += "\r\n";
  }
  return out;
}

}  // namespace

// One export of the grid as an HTML table: its rows' lines, the cells' looks as classes and
// the pictures written beside it.
struct TDavEvadurAvuz::THTMLExport {
  // The export's pictures as JPEG files img1.jpg, img2.jpg, ... in the images folder of
  // Folder, or in the staging folder Stage gives (the page names the images folder).
  struct TPictures {
    const std::string& Folder;
    const std::function<std::string()>& Stage;
    int Count = 0;

    TPictures(const std::string& folder, const std::function<std::string()>& stage)
        : Folder(folder), Stage(stage) {}

    // The <img> tag of the picture written; nothing for no picture.
    std::string Save(TGraphic* g) {
      if (!g || g->GetEmpty()) return {};
      const std::string name = "img" + std::to_string(++Count) + ".jpg";
      const std::string path = Folder + "images/" + name;
      std::string written = path;
      if (Stage) {
        written = Stage() + name;
      } else {
        const std::string dir = Folder + "images";
        std::error_code ec;
        std::filesystem::create_directories(dir.empty() ? "." : dir, ec);
        if (ec) throw Exception("Cannot create " + dir);
      }
      TMemoryStream m;
      if (auto* j = dynamic_cast<TJPEGImage*>(g)) {
        j->SaveToStream(m);
      } else {
        TJPEGImage jpeg;
        jpeg.SetRawImage(g->ToRawImage());
        jpeg.SaveToStream(m);
      }
      m.SaveToFile(written);
      return "<img src= \"" + AttrEscape(FileURI(path)) + "\">";
    }

    // One picture of an image list; nothing for a missing list or index.
    std::string FromList(TCustomImageList* il, int Index) {
      if (!il || Index < 0 || Index >= il->Count()) return {};
      TBitmap b;
      il->GetBitmap(Index, &b);
      return Save(&b);
    }
  };

  // The export's distinct cell looks, each the class c0, c1, ... in the order met.
  struct TClasses {
    std::vector<std::string> List;
    std::map<std::string, int> Index;

    int Of(const std::string& css) {
      auto it = Index.find(css);
      if (it == Index.end()) {
        it = Index.emplace(css, static_cast<int>(List.size())).first;
        List.push_back(css);
      }
      return it->second;
    }
  };

  TDavEvadurAvuz& G;
  THTMLSettings* Settings;
  int Fc0;           // the first column exported
  TIntList* Widths;  // the columns' widths, by column from Fc0 (the header row's from 0)
  TPictures Pictures;
  TClasses Classes;
  std::vector<std::string> Lines;
  std::string Value;  // a cell's text as saved
  int BaseCol = 0, BaseRow = 0;

  THTMLExport(TDavEvadurAvuz& g, THTMLSettings* settings, int fc0, const std::string& folder,
              const std::function<std::string()>& stage)
      : G(g), Settings(settings), Fc0(fc0), Widths(settings->ColWidths()), Pictures(folder, stage) {}

  // The fixed row 0 as the table's header row.
  void HeaderRow() {
    Lines.push_back("<TR>");
    for (int c = Fc0; c < G.ColCount(); ++c) {
      if (!G.IsBaseCellEx(c, 0, BaseCol, BaseRow)) continue;
      G.SaveCell(G.RemapCol(c), 0, Value);
      std::string content = LinkedContent(HTMLLineBreaks(Value), G.URLShow(), G.URLFull);
      if (content.empty()) content = "&nbsp;";
      CellLine(c, 0, content, true, true, true);
    }
    Lines.push_back("</TR>");
  }

  // Row r; HadHeader: the table has a header row.
  void BodyRow(int r, bool HadHeader) {
    Lines.push_back("<TR>");
    for (int c = Fc0; c < G.ColCount(); ++c) {
      if (!G.IsBaseCellEx(c, r, BaseCol, BaseRow)) continue;
      G.SaveCell(G.RemapCol(c), r, Value);
      std::string content = Value;
      if (Settings->ConvertSpecialChars) content = FixMarkup(content);
      if (Settings->NonBreakingText) {
        std::string t;
        for (char ch : content) t += ch == ' ' ? std::string("&nbsp;") : std::string(1, ch);
        content = t;
      }
      content = LinkedContent(HTMLLineBreaks(content), G.URLShow(), G.URLFull);
      if (Trim(content).empty()) content = "&nbsp;";
      const bool fixedCell = c < G.FixedCols() || r < G.FixedRows();
      CellLine(c, r, content, fixedCell, false, HadHeader);
    }
    Lines.push_back("</TR>");
  }

  // A cell's <td>: its look's class, its spans, wrapping and width, its text and pictures.
  void CellLine(int c, int r, const std::string& content, bool fixedCell, bool isHeader, bool hadHeader) {
    TBrush brush;
    TFont font;
    font.Assign(G.Font());
    brush.SetColor(fixedCell ? G.FixedColor() : clNone);
    font.SetColor(clNone);
    font.SetStyle(TFontStyles{});
    TGridDrawState state;
    if (fixedCell) state.Include(gdFixed);
    TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
    TAlignment ha = taLeftJustify;
    TVAlignment va = vtaTop;
    bool ww = true;
    TCellGradientDirection gd = GradientVertical;
    G.GetVisualProperties(c, r, state, false, false, true, &brush, colorTo, mirror, mirrorTo, &font, ha, va, ww, gd);
    std::string line = "<TD class=\"c" + std::to_string(Classes.Of(CellCSS(*Settings, brush, font, ha, va))) + "\"";
    const TPoint span = G.CellSpan(c, r);
    if (span.X > 0) line += " COLSPAN=\"" + std::to_string(span.X + 1) + "\"";
    if (span.Y > 0) line += " ROWSPAN=\"" + std::to_string(span.Y + 1) + "\"";
    if (!ww) line += " nowrap";
    if (isHeader && c < Widths->Count()) line += " WIDTH=" + std::to_string(Widths->Items()[c]);
    else if (!isHeader && !hadHeader && c - Fc0 >= 0 && c - Fc0 < Widths->Count())
      line += " width=" + std::to_string(Widths->Items()[c - Fc0]);
    line += ">";
    Lines.push_back(line + WithPictures(c, r, content) + "</td>");
  }

  // A cell's text with its pictures, where the settings export them: a bitmap or picture
  // after it, image-list pictures before it; a data image's index shows as its picture only.
  std::string WithPictures(int c, int r, const std::string& content) {
    std::string body = content;
    if (!Settings->ExportImages) return body;
    const int rc = G.RemapCol(c);
    TCellGraphic* g = G.GetCellType(rc, r) == ctEmpty ? nullptr : G.GetCellGraphic(rc, r);
    if (!g) return body;
    switch (g->CellType) {
      case ctBitmap: body += Pictures.Save(dynamic_cast<TGraphic*>(g->CellRef.Object)); break;
      case ctPicture:
        if (auto* p = dynamic_cast<TPicture*>(g->CellRef.Object)) body += Pictures.Save(p->GetGraphic());
        break;
      case ctImageList: body = Pictures.FromList(G.GridImages(), g->CellIndex) + body; break;
      case ctDataImage: {
        // The cell's text is the index: only its picture shows, or nothing.
        body = Pictures.FromList(G.GridImages(), StrToIntDef(Trim(G.GetCellEx(rc, r)), -1));
        break;
      }
      case ctImages:
        if (auto* l = dynamic_cast<TIntList*>(g->CellRef.Object); l && G.GridImages()) {
          std::string imgs;
          for (int i = 0; i < l->Count(); ++i) imgs += Pictures.FromList(G.GridImages(), l->Items()[i]);
          body = imgs + body;
        }
        break;
      default: break;
    }
    return body;
  }
};

void TDavEvadurAvuz::SaveToHTMLString(const std::string& ImageFolder, std::string& Out,
                                      const std::function<std::string()>& ImageStage) {
  THTMLSettings* hs = HTMLSettings();
  const int fr0 = ExportFixedCells ? 0 : FixedRows(), fc0 = ExportFixedCells ? 0 : FixedCols();
  const bool header = FixedRows() > 0 && ExportFixedCells;
  THTMLExport x(*this, hs, fc0, ImageFolder, ImageStage);
  if (header) x.HeaderRow();
  ExportNotification(esExportStart, -1);
  for (int r = header ? 1 : fr0; r < RowCount(); ++r) {
    ExportNotification(esExportNewRow, r);
    x.BodyRow(r, header);
  }
  ExportNotification(esExportDone, -1);
  x.Lines.push_back("</TABLE>");
  if (!hs->SuffixTag.empty()) x.Lines.push_back(hs->SuffixTag);
  if (hs->XHTML) x.Lines.push_back("</HTML>");
  Out = HTMLDocument(*hs, x.Classes.List, x.Lines);
}

namespace {
// Puts the pictures of a staging folder into the images folder, each replacing the file of
// its name, which is kept aside in the staging folder until the save is known to have gone
// through; until Keep, the destructor undoes it all (a new images folder is removed whole).
struct TPicturePlacing {
  std::string Folder;  // a new images folder, made of the staging folder
  std::string Images;  // the existing images folder the pictures went into
  std::string Aside;   // where the replaced pictures wait
  std::vector<std::pair<std::string, std::string>> Placed;  // picture's place, where it came from
  std::vector<std::string> Replaced;                        // names of the pictures kept aside

  // False when a picture cannot take its place (a folder of its name fails it before any
  // picture moves); what moved is put back when the placing ends without Keep.
  bool Place(const std::string& Stage, const std::string& Into) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Stage, ec)) names.push_back(entry.path().filename().string());
    if (ec) return false;
    Images = Into;
    // A place held by a folder (or anything a file cannot replace) fails the save first.
    for (const std::string& name : names) {
      struct stat st {};
      if (::lstat((Images + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
    }
    Aside = Stage + "/.replaced";
    if (::mkdir(Aside.c_str(), 0700) != 0) return false;
    for (const std::string& name : names) {
      const std::string to = Images + "/" + name, from = Stage + "/" + name;
      struct stat st {};
      if (::lstat(to.c_str(), &st) == 0) {
        if (::rename(to.c_str(), (Aside + "/" + name).c_str()) != 0) return false;
        Replaced.push_back(name);
      }
      if (::rename(from.c_str(), to.c_str()) != 0) return false;
      Placed.emplace_back(to, from);
    }
    return true;
  }
  void Keep() {
    Folder.clear();
    Placed.clear();
    Replaced.clear();
  }
  ~TPicturePlacing() {
    std::error_code ec;
    if (!Folder.empty()) std::filesystem::remove_all(Folder, ec);
    for (auto it = Placed.rbegin(); it != Placed.rend(); ++it) ::rename(it->first.c_str(), it->second.c_str());
    for (const std::string& name : Replaced) ::rename((Aside + "/" + name).c_str(), (Images + "/" + name).c_str());
  }
};
}  // namespace

void TDavEvadurAvuz::OutputToHTML(const std::string& FileName, bool Append) {
  THTMLSettings* hs = HTMLSettings();
  // The whole document is put together first and written through a temporary beside
  // the file, so that a failed write keeps the old file and raises. The temporary is made
  // before anything else, so a file that cannot be made raises before any image is
  // written. The pictures go to a staging folder first; a failed save removes them, so the
  // images folder stays as it was.
  std::string out;
  std::vector<std::uint8_t> bytes;
  std::unique_ptr<TSafeFileWrite> file;
  const auto cannotCreate = [&] { return EVezIdidError("Cannot Create file " + FileName); };
  try {
    file = std::make_unique<TSafeFileWrite>(FileName);
  } catch (const EStreamError&) {
    throw cannotCreate();
  }
  if (Append) {
    const TReadFileResult read = ReadFileBytes(FileName, bytes);
    if (read != TReadFileResult::Ok && read != TReadFileResult::NotFound) throw cannotCreate();
    out.assign(bytes.begin(), bytes.end());
  }
  auto copyFile = [&](const std::string& Name) {
    // An unreadable header or footer (or one that is no regular file) is skipped.
    if (Name.empty() || ReadFileBytes(Name, bytes) != TReadFileResult::Ok) return;
    const std::string text(bytes.begin(), bytes.end());
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out += line + "\r\n";
      start = end + 1;
    }
  };
  copyFile(hs->HeaderFile);
  std::string folder = std::filesystem::path(FileName).parent_path().string();
  for (char& c : folder)
    if (c == '\\') c = '/';
  if (!folder.empty()) folder += '/';
  // The staging folder, removed with whatever it holds unless the save went through.
  struct TStage {
    std::string Path;
    ~TStage() {
      std::error_code ec;
      if (!Path.empty()) std::filesystem::remove_all(Path, ec);
    }
  } stage;
  const std::string images = folder + "images";
  std::error_code ec;
  const bool hadImages = std::filesystem::is_directory(images, ec);
  // An existing images folder holds the staging folder itself, so its pictures are moved
  // within one folder even when it is a link to another file system.
  const auto makeStage = [&]() -> std::string {
    if (stage.Path.empty()) {
      std::string pattern = hadImages ? images + "/.images.XXXXXX" : folder + ".images.XXXXXX";
      if (!::mkdtemp(pattern.data())) throw cannotCreate();
      stage.Path = pattern;
    }
    return stage.Path + "/";
  };
  std::string html;
  try {
    SaveToHTMLString(folder, html, makeStage);
  } catch (const EStreamError&) {
    // A picture that could not be written (a full disk, a size limit).
    throw cannotCreate();
  }
  out += html + "\r\n";
  copyFile(hs->FooterFile);
  if (!stage.Path.empty() && !hadImages && std::filesystem::exists(std::filesystem::symlink_status(images, ec)))
    throw Exception("Cannot create " + images);
  if (!file->Write(out)) throw cannotCreate();
  // The pictures take their places before the page is committed, so that every step that
  // can fail comes first: a picture that cannot take its place (a folder of its name) or a
  // page that cannot be committed puts back what was there, and the save raises with the
  // page and the images folder as they were.
  TPicturePlacing placing;
  if (!stage.Path.empty()) {
    if (!hadImages) {
      if (::rename(stage.Path.c_str(), images.c_str()) != 0) throw Exception("Cannot create " + images);
      placing.Folder = images;
      stage.Path.clear();
    } else if (!placing.Place(stage.Path, images)) {
      throw cannotCreate();
    }
  }
  if (!file->Commit()) throw cannotCreate();
  placing.Keep();
  if (!placing.Folder.empty()) {
    // A staging folder is its owner's alone; the images folder is open as a new one is.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(images.c_str(), 0777 & ~mask);
  }
  if (hs->AutoPreview) OpenDocument(FileName);
}

void TDavEvadurAvuz::SaveToHTML(const std::string& FileName, bool Preview) {
  OutputToHTML(FileName, false);
  if (Preview && !HTMLSettings()->AutoPreview) OpenDocument(FileName);
}
