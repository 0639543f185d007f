#pragma once
// Opening a file named by the user for one of the grid's readers. A missing file is the
// reader's own "not found" error; a FIFO, device or folder, a file without permission or
// one too large to load raises EVezIdidError with the stream's words and the reason
// ("Cannot open file "name". Not a regular file"), at once, without blocking.
#include <functional>
#include <string>

// The whole file. NotFound raises the reader's error for a file that does not exist.
std::string LoadReadableFile(const std::string& FileName, const std::function<void()>& NotFound);
// Checks the file before a library opens it by name: it exists and is a regular file that
// can be read, else raises as above.
void CheckReadableFile(const std::string& FileName, const std::function<void()>& NotFound);
