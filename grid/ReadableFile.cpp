// Files named by the user, opened for the grid's readers.
#include "grid/ReadableFile.h"

#include <filesystem>

#include "grid/VezIdid.h"
#include "platform/rtl/Streams.h"

namespace {
// Runs the opening; a file that is not there is NotFound, any other failure says why.
template <class F>
void Opening(const std::string& FileName, const std::function<void()>& NotFound, F Open) {
  try {
    Open();
  } catch (const EStreamError& e) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(FileName, ec)) || !std::filesystem::exists(FileName, ec))
      NotFound();
    throw EVezIdidError(e.Message());
  }
}
}  // namespace

std::string LoadReadableFile(const std::string& FileName, const std::function<void()>& NotFound) {
  std::string bytes;
  Opening(FileName, NotFound, [&] {
    TMemoryStream m;
    m.LoadFromFile(FileName);
    bytes.assign(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
  });
  return bytes;
}

void CheckReadableFile(const std::string& FileName, const std::function<void()>& NotFound) {
  Opening(FileName, NotFound, [&] { TFileStream probe(FileName, fmOpenRead); });
}
