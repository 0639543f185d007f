#pragma once
// How the clipboard's formats registered by name travel through the desktop's clipboard:
// "HTML Format" as text/html (its header of offsets removed going out, made coming in),
// "Rich Text Format" as text/rtf, and every other named format under its own name, so that
// two of our programs exchange them. The clipboard's picture (CF_BITMAP, held as PNG bytes)
// goes as image/png.
#include <string>

namespace desktopclip {

// The desktop's name of a clipboard format.
std::string TargetOfFormat(const std::string& Format);
// The clipboard format a desktop target is taken in as; empty for a target not taken
// (the text targets, the protocol's own, and any other MIME type).
std::string FormatOfTarget(const std::string& Target);
// A format's bytes as the desktop is given them, and the desktop's bytes as the format holds them.
std::string BlockToDesktop(const std::string& Format, const std::string& Bytes);
std::string BlockFromDesktop(const std::string& Format, const std::string& Bytes);

// The desktop's target of the clipboard's picture, and whether bytes are a PNG file.
inline constexpr char kPictureTarget[] = "image/png";
bool IsPng(const std::string& Bytes);

}  // namespace desktopclip
