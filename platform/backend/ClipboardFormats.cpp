#include "platform/backend/ClipboardFormats.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace desktopclip {

namespace {
const char kHtml[] = "HTML Format";
const char kRtf[] = "Rich Text Format";

// The number after "Key:" in an HTML clipboard header; -1 when absent or not a number.
long HeaderValue(const std::string& Bytes, std::size_t HeaderEnd, const char* Key) {
  std::size_t p = Bytes.find(Key);
  if (p == std::string::npos || p >= HeaderEnd) return -1;
  p += std::strlen(Key);
  long v = 0;
  bool digits = false;
  while (p < Bytes.size() && Bytes[p] >= '0' && Bytes[p] <= '9' && v < 1000000000L) {
    v = v * 10 + (Bytes[p++] - '0');
    digits = true;
  }
  return digits ? v : -1;
}

// Bytes up to the first NUL.
std::string ToNul(const std::string& Bytes) { return Bytes.substr(0, Bytes.find('\0')); }
}  // namespace

std::string TargetOfFormat(const std::string& Format) {
  if (Format == kHtml) return "text/html";
  if (Format == kRtf) return "text/rtf";
  return Format;
}

bool IsPng(const std::string& Bytes) { return Bytes.size() > 8 && Bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }

std::string FormatOfTarget(const std::string& Target) {
  if (Target == "text/html") return kHtml;
  if (Target == "text/rtf" || Target == "application/rtf") return kRtf;
  static const char* const kProtocol[] = {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "DELETE", "INCR",
                                          "UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT", "LENGTH"};
  if (Target.empty() || Target.size() > 255 || Target.find('/') != std::string::npos) return "";
  for (const char* p : kProtocol)
    if (Target == p) return "";
  for (unsigned char c : Target)
    if (c < ' ' || c == 0x7F) return "";
  return Target;
}

std::string BlockToDesktop(const std::string& Format, const std::string& Bytes) {
  if (Format == kRtf) return ToNul(Bytes);
  if (Format != kHtml) return Bytes;
  const std::string html = ToNul(Bytes);
  if (html.compare(0, 8, "Version:") != 0) return html;
  // The header: lines of "Key:value" with the format's own keys only, so that a document
  // whose first lines look alike ("Note: <b>x</b>", "mailto:…") keeps them.
  static const char* const kKeys[] = {"Version", "StartHTML", "EndHTML", "StartFragment", "EndFragment", "SourceURL"};
  std::size_t headerEnd = 0;
  for (;;) {
    std::size_t k = headerEnd;
    while (k < html.size() && std::isalpha(static_cast<unsigned char>(html[k]))) ++k;
    if (k == headerEnd || k >= html.size() || html[k] != ':') break;
    const std::string key = html.substr(headerEnd, k - headerEnd);
    if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char* known) { return key == known; })) break;
    const std::size_t eol = html.find('\n', k);
    headerEnd = eol == std::string::npos ? html.size() : eol + 1;
  }
  long start = HeaderValue(html, headerEnd, "StartHTML:");
  long end = HeaderValue(html, headerEnd, "EndHTML:");
  // The document starts where StartHTML says, even where that is inside what looked like
  // header lines ("Version:2 of the text"): at the start of a line after the offsets'.
  const std::size_t offsets = std::max(html.find("StartHTML:"), html.find("EndHTML:"));
  const std::size_t offsetsEnd = offsets == std::string::npos ? std::string::npos : html.find('\n', offsets);
  if (start >= 0 && std::size_t(start) < headerEnd && offsetsEnd != std::string::npos &&
      std::size_t(start) > offsetsEnd && html[std::size_t(start) - 1] == '\n')
    headerEnd = std::size_t(start);
  if (start < 0 || end < 0) {
    start = HeaderValue(html, headerEnd, "StartFragment:");
    end = HeaderValue(html, headerEnd, "EndFragment:");
  }
  // Offsets that do not fit the block are not trusted: the document follows the header.
  if (start < long(headerEnd) || end < start || std::size_t(end) > html.size())
    return html.substr(headerEnd);
  return html.substr(std::size_t(start), std::size_t(end - start));
}

std::string BlockFromDesktop(const std::string& Format, const std::string& Bytes) {
  if (Format != kHtml) return Bytes;
  std::string html = ToNul(Bytes);
  // The fragment: between the usual markers, else the body's content, else all of it.
  std::size_t fragStart = 0, fragEnd = html.size();
  const std::size_t sm = html.find("<!--StartFragment-->");
  const std::size_t em = sm == std::string::npos ? std::string::npos : html.find("<!--EndFragment-->", sm);
  if (sm != std::string::npos && em != std::string::npos) {
    fragStart = sm + std::strlen("<!--StartFragment-->");
    fragEnd = em;
  } else {
    const std::size_t body = html.find("<body");
    const std::size_t open = body == std::string::npos ? std::string::npos : html.find('>', body);
    const std::size_t close = open == std::string::npos ? std::string::npos : html.find("</body", open);
    if (close != std::string::npos) {
      fragStart = open + 1;
      fragEnd = close;
    }
  }
  // Every offset is written with ten digits, so the header's length is known beforehand.
  const char* const fmt = "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\nEndFragment:%010zu\r\n";
  char probe[160];
  const std::size_t head = std::size_t(std::snprintf(probe, sizeof probe, fmt, std::size_t(0), std::size_t(0),
                                                     std::size_t(0), std::size_t(0)));
  char header[160];
  std::snprintf(header, sizeof header, fmt, head, head + html.size(), head + fragStart, head + fragEnd);
  return header + html;
}

}  // namespace desktopclip
