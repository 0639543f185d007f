/*
 * Records drawing on an off-screen page and turns it into a PDF through cairo, which then replaces
 * a file or goes to a CUPS queue. Handle builds the page on demand from paper, orientation and
 * resolution; the setters for these free it and refuse to run while a document is open. BeginDoc
 * opens the PDF surface, NewPage and EndDoc play the recorded page into it, and the same device
 * context is blanked for the next page. Printer index 0 means the file, higher ones are queues.
 * FPrinting guards the call order: BeginDoc, NewPage as needed, then EndDoc or Abort.
 */
#include "platform/vcl/Printers.h"

#include <cairo-pdf.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Graphics.h"

#ifdef LORM_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace {

const char* const kPdfPrinter = "PDF file";

#ifdef LORM_HAVE_CUPS
// A connection to the CUPS server the environment names (CUPS_SERVER, client.conf),
// given up after a few seconds so a missing server never hangs the program.
http_t* ConnectCups(std::string& Error) {
  // The library keeps the server of its first use; the environment may have changed.
  cupsSetServer(std::getenv("CUPS_SERVER"));
  const char* server = cupsServer();
  // The 1 asks for a blocking connection and 3000 is the limit in milliseconds. On failure the
  // result is null and Error holds the reason; otherwise the caller must close the connection with
  // httpClose.
  http_t* http = httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 3000, nullptr);
  if (!http) Error = std::string("CUPS is not reachable at ") + server + ": " + std::strerror(errno);
  return http;
}
#endif

}  // namespace

TPrinter::TPrinter() : FPrinters(std::make_unique<TStringList>()) {}

// Abort comes first because it still blanks the page through FDC, which FreePage then deletes.
TPrinter::~TPrinter() {
  if (FPrinting) Abort();
  FreePage();
}

TStrings* TPrinter::Printers() {
  if (!FListed) Refresh();
  return FPrinters.get();
}

void TPrinter::Refresh() {
  // Set before the query, so a server that fails to answer is asked again by an explicit Refresh
  // and not on each Printers call.
  FListed = true;
  FCupsError.clear();
  FPrinters->Clear();
  FPrinters->Add(kPdfPrinter);
#ifdef LORM_HAVE_CUPS
  http_t* http = ConnectCups(FCupsError);
  if (!http) return;
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
  ipp_t* response = cupsDoRequest(http, request, "/");
  if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    // "No printers" is an answer, not a fault.
    if (cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) FCupsError = cupsLastErrorString();
  } else {
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
      const char* name = ippGetName(a);
      if (name && std::strcmp(name, "printer-name") == 0 && ippGetValueTag(a) == IPP_TAG_NAME)
        FPrinters->Add(ippGetString(a, 0, nullptr));
    }
  }
  if (response) ippDelete(response);
  httpClose(http);
#else
  FCupsError = "This program was built without CUPS";
#endif
  if (FPrinterIndex >= FPrinters->Count()) FPrinterIndex = 0;
}

// Printers() reads the list on first use, so the range check has real names to count. With two
// queues the valid values are 0 to 2, and -1 becomes 0.
void TPrinter::SetPrinterIndex(int Value) {
  if (FPrinting) throw EPrinter("Printing in progress");
  if (Value == -1) Value = 0;
  if (Value < 0 || Value >= Printers()->Count()) throw EPrinter("Printer selected is not valid");
  FPrinterIndex = Value;
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  if (FPrinting) throw EPrinter("Printing in progress");
  if (Value == FOrientation) return;
  FOrientation = Value;
  FreePage();
}

void TPrinter::SetResolution(int Dpi) {
  if (FPrinting) throw EPrinter("Printing in progress");
  if (Dpi < 36 || Dpi > 1200) throw EPrinter("Printer resolution out of range");
  FResolution = Dpi;
  FreePage();
}

// Units are 0.1 mm, so the limits are 10 mm and 2 m a side. The page is freed because its pixel
// size follows from the paper; Handle makes a new one when next asked.
void TPrinter::SetPaperSize(int Width, int Height) {
  if (FPrinting) throw EPrinter("Printing in progress");
  if (Width < 100 || Height < 100 || Width > 20000 || Height > 20000) throw EPrinter("Paper size out of range");
  FPaperWidth = Width;
  FPaperHeight = Height;
  FreePage();
}

// An inch is 254 tenths of a millimetre: A4 portrait at 150 dpi gives 2100 / 254 * 150 = 1240.2,
// rounded to 1240; landscape takes the 2970 side and gives 1754.
int TPrinter::PageWidth() const {
  int w = FOrientation == poPortrait ? FPaperWidth : FPaperHeight;
  return int(std::lround(w / 254.0 * FResolution));
}

int TPrinter::PageHeight() const {
  int h = FOrientation == poPortrait ? FPaperHeight : FPaperWidth;
  return int(std::lround(h / 254.0 * FResolution));
}

// Lets go in the order of use: the canvas drops the context, the context is deleted, then the
// surface it drew on goes.
void TPrinter::FreePage() {
  if (FCanvas) FCanvas->SetHandle(nullptr);
  if (FDC) DeleteSurfaceDC(FDC);
  FDC = nullptr;
  if (FRaster) cairo_surface_destroy(FRaster);
  FRaster = nullptr;
}

HDC TPrinter::Handle() {
  if (!FDC) {
    FRaster = cairo_image_surface_create(CAIRO_FORMAT_RGB24, PageWidth(), PageHeight());
    // A failed raster is reset to null before the throw, so FDC and FRaster stay empty and a later
    // call starts over.
    if (cairo_surface_status(FRaster) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(FRaster);
      FRaster = nullptr;
      throw EPrinter("Out of memory for the printer page");
    }
    FDC = CreateSurfaceDC(FRaster, POINT{0, 0}, nullptr);
    SetDCResolution(FDC, FResolution, FResolution);
    SetDCVectorPage(FDC, TRUE);
    StartPage();
  }
  return FDC;
}

TCanvas* TPrinter::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>();
  ApplyCanvasTarget();
  return FCanvas.get();
}

// FreePage leaves the canvas without a context, so the page may be a new one here. PixelsPerInch
// has to follow the resolution, or point sizes would come out at the wrong scale.
void TPrinter::ApplyCanvasTarget() {
  HDC dc = Handle();
  if (FCanvas && FCanvas->GetHandle() != dc) {
    FCanvas->SetHandle(dc);
    FCanvas->Font()->PixelsPerInch = FResolution;
  }
}

// A blank page: no fills, no pixels drawn, no text.
void TPrinter::StartPage() { SetDCVectorPage(FDC, TRUE); }

// Puts the page into the document: its fills and lines as vector paths, what was drawn
// otherwise (pictures and the like) as images of those parts, its text as text over them.
void TPrinter::FinishPage() {
  // PDF units are points, 72 to an inch: 1240 pixels at 150 dpi become 595.2 points, and the page
  // is replayed at a scale of 0.48. The size must be set before anything is drawn on the PDF page.
  double w = PageWidth() * 72.0 / FResolution, h = PageHeight() * 72.0 / FResolution;
  cairo_pdf_surface_set_size(FPdf, w, h);
  cairo_t* cr = cairo_create(FPdf);
  DrawDCVectorPage(FDC, cr, 72.0 / FResolution);
  cairo_show_page(cr);
  cairo_destroy(cr);
}

namespace {
// cairo calls this with each chunk of PDF. A failed write turns into a surface error, which
// BeginDoc and EndDoc read through cairo_surface_status.
cairo_status_t WriteToSafeFile(void* Closure, const unsigned char* Data, unsigned int Length) {
  return static_cast<TSafeFileWrite*>(Closure)->Write(Data, Length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}
}  // namespace

void TPrinter::BeginDoc() {
  if (FPrinting) throw EPrinter("Printing in progress");
  Printers();
  bool toFile = FPrinterIndex == 0;
  if (toFile) {
    if (FileName.empty()) throw EPrinter("No file name for the PDF printer");
    try {
      FPdfFile = std::make_unique<TSafeFileWrite>(FileName);
    } catch (const EStreamError&) {
      throw EPrinter("Cannot write the printed document: " + FileName);
    }
    FPdfPath = FPdfFile->TemporaryName();
  } else {
    char tmpl[] = "/tmp/lorm-print-XXXXXX";
    // mkstemp creates the file under a unique name; the descriptor is closed because cairo opens
    // the path itself.
    int fd = mkstemp(tmpl);
    if (fd < 0) throw EPrinter("Cannot create the print file");
    close(fd);
    FPdfPath = tmpl;
  }
  Handle();
  const double w = PageWidth() * 72.0 / FResolution, h = PageHeight() * 72.0 / FResolution;
  // Printing to a file, cairo's output goes through the safe writer itself, so that every
  // failed write (a full disk, a size limit) is seen and the old file is kept.
  if (FPdfFile) FPdf = cairo_pdf_surface_create_for_stream(WriteToSafeFile, FPdfFile.get(), w, h);
  else FPdf = cairo_pdf_surface_create(FPdfPath.c_str(), w, h);
  // cairo returns an error surface rather than null, so the status is what tells. FPrinting is
  // still false at this point.
  if (cairo_surface_status(FPdf) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(FPdf);
    FPdf = nullptr;
    if (FPdfFile) FPdfFile.reset();
    else std::remove(FPdfPath.c_str());
    throw EPrinter("Cannot write the printed document: " + (toFile ? FileName : FPdfPath));
  }
  if (!Title.empty()) cairo_pdf_surface_set_metadata(FPdf, CAIRO_PDF_METADATA_TITLE, Title.c_str());
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
  StartPage();
  ApplyCanvasTarget();
}

// The finished page must be in the PDF before StartPage blanks the context for the next one.
void TPrinter::NewPage() {
  if (!FPrinting) throw EPrinter("Printer is not currently printing");
  FinishPage();
  StartPage();
  ++FPageNumber;
}

void TPrinter::EndDoc() {
  if (!FPrinting) throw EPrinter("Printer is not currently printing");
  FinishPage();
  // Finishing writes out the rest of the PDF, so the status is read after it and before the
  // surface is destroyed.
  cairo_surface_finish(FPdf);
  bool ok = cairo_surface_status(FPdf) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(FPdf);
  FPdf = nullptr;
  // State is reset before the steps that may throw, so after a failed write or send the printer
  // can begin another document.
  FPrinting = false;
  FPageNumber = 0;
  StartPage();
  std::string path = FPdfPath;
  FPdfPath.clear();
  if (FPdfFile) {
    // Printing to a file: the finished document replaces the file only when all of it
    // was written; otherwise the temporary goes and the old file stays.
    std::unique_ptr<TSafeFileWrite> file = std::move(FPdfFile);
    if (!ok || !file->Commit()) throw EPrinter("Cannot write the printed document: " + FileName);
    return;
  }
  if (!ok) {
    std::remove(path.c_str());
    throw EPrinter("Cannot write the printed document: " + path);
  }
  std::string queue = FPrinters->Get(FPrinterIndex);
  try {
    SendToCups(queue, path);
  } catch (...) {
    std::remove(path.c_str());
    throw;
  }
  std::remove(path.c_str());
}

void TPrinter::Abort() {
  if (!FPrinting) throw EPrinter("Printer is not currently printing");
  // Finishing can still write through WriteToSafeFile, so the writer is released after the surface
  // is gone.
  cairo_surface_finish(FPdf);
  cairo_surface_destroy(FPdf);
  FPdf = nullptr;
  if (FPdfFile) FPdfFile.reset();
  else std::remove(FPdfPath.c_str());
  FPdfPath.clear();
  FPrinting = false;
  FAborted = true;
  FPageNumber = 0;
  StartPage();
}

void TPrinter::SendToCups(const std::string& Queue, const std::string& Path) {
#ifdef LORM_HAVE_CUPS
  std::ifstream in(Path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  http_t* http = ConnectCups(error);
  if (!http) throw EPrinter(error);
  std::string jobTitle = Title.empty() ? std::string("Document") : Title;
  int job = cupsCreateJob(http, Queue.c_str(), jobTitle.c_str(), 0, nullptr);
  if (job <= 0) {
    std::string msg = cupsLastErrorString();
    httpClose(http);
    throw EPrinter("Printing on " + Queue + " failed: " + msg);
  }
  // The 1 marks the job's last document. A failed start skips the data, but cupsFinishDocument
  // still runs to collect the server's final status.
  bool ok = cupsStartDocument(http, Queue.c_str(), job, jobTitle.c_str(), CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE &&
            cupsWriteRequestData(http, data.data(), data.size()) == HTTP_STATUS_CONTINUE;
  ipp_status_t status = cupsFinishDocument(http, Queue.c_str());
  std::string msg = cupsLastErrorString();
  httpClose(http);
  if (!ok || status > IPP_STATUS_OK_CONFLICTING) throw EPrinter("Printing on " + Queue + " failed: " + msg);
#else
  (void)Path;
  throw EPrinter("Printing on " + Queue + " failed: this program was built without CUPS");
#endif
}

void TPrinter::GetPrinter(std::string& Device, std::string& Driver, std::string& Port) {
  Device = Printers()->Get(FPrinterIndex);
  Driver = FPrinterIndex == 0 ? "PDF" : "CUPS";
  Port = FPrinterIndex == 0 ? FileName : Device;
}

namespace {
std::unique_ptr<TPrinter>& PrinterSlot() {
  static std::unique_ptr<TPrinter> printer;
  return printer;
}
}  // namespace

TPrinter* Printer() {
  auto& p = PrinterSlot();
  if (!p) p = std::make_unique<TPrinter>();
  return p.get();
}

TPrinter* SetPrinter(TPrinter* NewPrinter) {
  // Takes ownership of NewPrinter. With null the slot is empty and Printer() creates a default
  // one.
  PrinterSlot().reset(NewPrinter);
  return Printer();
}

int DeviceCapabilitiesA(const char* Device, const char* /*Port*/, WORD Capability, char* /*Output*/,
                        const void* /*DevMode*/) {
  if (!Device) return -1;
  if (Capability == DC_ORIENTATION) return 90;
  return -1;
}
