// libFuzzer target: any bytes as the XML of one part of an office file. A package whose
// checksums hold is built around them, so that the grid's XML readers see the changed
// bytes (a changed byte of a whole file mostly fails the zip's checks first). The first
// byte picks the part (its value modulo the number of parts); the rest is the part. The
// other parts are small and sound: a workbook of one sheet with a shared string, a
// word-processing document and an OpenDocument text, each with a bookmark "bm".
// Every reader either loads or raises its error; a document appended to stays
// well-formed XML.
#include <libxml/parser.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "grid/OfficeFormats.h"
#include "grid/VezIdid.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/fuzz/GridSeeds.h"
#include "tests/support/FuzzSupport.h"

namespace {

const char* const kXmlDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

std::string Types() {
  return std::string(kXmlDecl) +
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
         "</Types>";
}

std::string PackageRels(const char* Target) {
  return std::string(kXmlDecl) +
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"" +
         Target + "\"/></Relationships>";
}

std::string Workbook() {
  return std::string(kXmlDecl) +
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<bookViews><workbookView activeTab=\"0\"/></bookViews>"
         "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

std::string WorkbookRels() {
  return std::string(kXmlDecl) +
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "</Relationships>";
}

std::string Sheet() {
  return std::string(kXmlDecl) +
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><dimension ref=\"A1:C2\"/><sheetData>"
         "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>1.5</v></c></row>"
         "<row r=\"2\"><c r=\"C2\" t=\"inlineStr\"><is><r><t>in</t></r><t>line</t></is></c><c t=\"b\"><v>1</v></c></row>"
         "</sheetData></worksheet>";
}

std::string SharedStrings() {
  return std::string(kXmlDecl) +
         "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"2\" uniqueCount=\"2\">"
         "<si><t>shared</t></si><si><r><t>two</t></r><r><t> runs</t></r><rPh><t>no</t></rPh></si></sst>";
}

std::string Document() {
  return std::string(kXmlDecl) +
         "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
         "<w:p><w:r><w:t>first</w:t></w:r></w:p>"
         "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"bm\"/><w:bookmarkEnd w:id=\"0\"/></w:p>"
         "<w:sectPr/></w:body></w:document>";
}

std::string OdtContent() {
  return std::string(kXmlDecl) +
         "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\">"
         "<office:automatic-styles/><office:body><office:text>"
         "<text:p>first</text:p><text:p><text:bookmark text:name=\"bm\"/></text:p>"
         "</office:text></office:body></office:document-content>";
}

enum TPackage { pkXlsx, pkDocx, pkOdt };

// The parts the fuzzer's bytes may stand for: the package, the part's name.
struct TPartChoice {
  TPackage Package;
  const char* Name;
};
const TPartChoice kParts[] = {
    {pkXlsx, "xl/worksheets/sheet1.xml"}, {pkXlsx, "xl/sharedStrings.xml"},
    {pkXlsx, "xl/workbook.xml"},          {pkXlsx, "xl/_rels/workbook.xml.rels"},
    {pkXlsx, "_rels/.rels"},              {pkXlsx, "[Content_Types].xml"},
    {pkDocx, "word/document.xml"},        {pkOdt, "content.xml"},
};
constexpr int kPartCount = sizeof kParts / sizeof kParts[0];

// The package's sound parts, with Part's bytes in place of that part's own.
std::vector<TPackagePart> Package(TPackage Kind, const std::string& Part, const std::string& Bytes) {
  std::vector<TPackagePart> parts;
  if (Kind == pkXlsx)
    parts = {{"[Content_Types].xml", Types()},      {"_rels/.rels", PackageRels("xl/workbook.xml")},
             {"xl/workbook.xml", Workbook()},       {"xl/_rels/workbook.xml.rels", WorkbookRels()},
             {"xl/worksheets/sheet1.xml", Sheet()}, {"xl/sharedStrings.xml", SharedStrings()}};
  else if (Kind == pkDocx)
    parts = {{"[Content_Types].xml", Types()}, {"_rels/.rels", PackageRels("word/document.xml")}, {"word/document.xml", Document()}};
  else
    parts = {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", OdtContent()}};
  for (auto& p : parts)
    if (p.first == Part) p.second = Bytes;
  return parts;
}

// Stops the run when a document the grid appended to is no longer well-formed.
void CheckWellFormed(const std::string& Path, const char* Part) {
  TZipPackageReader zip;
  std::string bytes;
  if (!zip.Open(Path) || !zip.Read(Part, bytes)) std::abort();
  xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) std::abort();
  xmlFreeDoc(doc);
}

template <class F>
void Try(F Action) {
  try {
    Action();
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (grid_seeds::Folder().empty()) return 0;
  // The parts as the grid's own writers make them, and the sound parts above.
  grid_seeds::TSeedGrid g;
  const std::string xlsx = fuzz_support::Folder() + "/seed.xlsx";
  const std::string docx = fuzz_support::Folder() + "/seed.docx";
  const std::string odt = fuzz_support::Folder() + "/seed.odt";
  g.Grid->SaveToXLS(xlsx);
  g.Grid->SaveToDOC(docx);
  g.Grid->SaveToDOC(odt);
  for (int i = 0; i < kPartCount; ++i) {
    const TPartChoice& c = kParts[i];
    TZipPackageReader zip;
    std::string bytes;
    if (zip.Open(c.Package == pkXlsx ? xlsx : c.Package == pkDocx ? docx : odt) && zip.Read(c.Name, bytes))
      grid_seeds::Write("written-" + std::to_string(i), static_cast<char>(i), bytes);
    for (const auto& [name, own] : Package(c.Package, "", ""))
      if (name == c.Name) grid_seeds::Write("sound-" + std::to_string(i), static_cast<char>(i), own);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  fuzz_support::UseHeadless();
  const TPartChoice& choice = kParts[bytes[0] % kPartCount];
  static const char* const kFiles[] = {"part.xlsx", "part.docx", "part.odt"};
  const std::string path = fuzz_support::Folder() + "/" + kFiles[choice.Package];
  const std::string xml(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  if (!WriteZipPackage(path, Package(choice.Package, choice.Name, xml), choice.Package == pkOdt)) std::abort();

  // One grid for the run (making one takes longer than reading a part), set back to the
  // same cells before each input.
  static TForm* form = new TForm(nullptr);
  static TDavEvadurAvuz* grid = [] {
    auto* g = new TDavEvadurAvuz(form);
    g->SetParent(form);
    return g;
  }();
  auto reset = [] {
    grid->SetColCount(3);
    grid->SetRowCount(3);
    grid->SetCellEx(1, 1, "x");
  };
  reset();
  if (choice.Package == pkXlsx) {
    Try([&] { delete grid->GetXLSSheets(path); });
    Try([&] { grid->LoadFromXLS(path); });
    Try([&] { grid->LoadFromXLSSheet(path, "Sheet1"); });
    // Writing a sheet into the package reads its workbook, relationships and types. The
    // grid is small again first: a sheet may load as a grid of billions of cells, which
    // reads quickly but takes its time to write.
    reset();
    Try([&] { grid->SaveToXLSSheet(path, "Added"); });
    Try([&] { grid->LoadFromXLSSheet(path, "Added"); });
  } else {
    bool appended = false;
    Try([&] {
      grid->AppendToDoc(path, "bm");
      appended = true;
    });
    if (appended) CheckWellFormed(path, choice.Name);
  }
  return 0;
}
