#pragma once
// Running the part of a load that a library may crash on in a forked child process. The
// child does the library's work on a file and sends what it read to the parent down a pipe
// as a run of frames; the parent gathers the stream and waits for the child. The caller
// reads the stream, and changes the grid, only when the child ended normally, so a crash in
// the library becomes an error of the load and the program and its data go on.
//
// The child runs a library over a file that may be hostile, so what it sends is hostile
// too, and it is held within bounds that follow the file's size: the bytes the parent takes
// (100 times the file's size and 1 MiB, as for the parts of an office package), the
// child's address space, and the time the parent waits. While it waits the parent paints
// its windows, and Esc ends the wait. Past any bound the child is killed and reaped and the
// load fails.
//
// A frame is a tag byte, the payload's length (four bytes, least significant first) and the
// payload.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace child_load {

// No frame of a sound stream comes near this; a longer one means the stream is garbage.
constexpr std::uint32_t kMaxFrame = 256u << 20;

// Appends N as four bytes, least significant first.
void AppendLength(std::string& Out, std::size_t N);

// Writes frames to the pipe in blocks (in the child).
class TFrameWriter {
public:
  explicit TFrameWriter(int Fd) : FFd(Fd) {}
  void Frame(char Tag, const std::string& Payload);
  // Writes what is buffered; false when the parent has gone.
  bool Flush();

private:
  int FFd;
  std::string FBuffer;
  bool FOk = true;
};

// One frame of a stream read back: its tag and where its payload lies in the stream.
struct TFrame {
  char Tag = 0;
  std::size_t At = 0, Size = 0;
};
// The frame at At, moving At past it; false when the stream is cut short there.
bool NextFrame(const std::string& In, std::size_t& At, TFrame& Frame);

// Reads one frame's payload from its start on. No read reaches past the frame's end: a
// read that would is refused (false) and leaves the reader where it was.
class TFrameReader {
public:
  TFrameReader(const std::string& In, const TFrame& Frame) : FIn(In), FAt(Frame.At), FEnd(Frame.At + Frame.Size) {}
  // Four bytes, least significant first.
  bool UInt32(std::uint32_t& N);
  // Four bytes as a signed number.
  bool Int32(int& N);
  // A length (four bytes) and as many bytes after it.
  bool Counted(std::string_view& Bytes);
  // The bytes from here to the frame's end; the reader is then at the end.
  std::string_view Rest();
  bool AtEnd() const { return FAt == FEnd; }

private:
  const std::string& FIn;
  std::size_t FAt, FEnd;
};

// How long the parent waits for a child: Base, and PerMiB more for each MiB of the file the
// child reads.
struct TWaitScale {
  std::chrono::milliseconds Base{30000};
  std::chrono::milliseconds PerMiB{1000};
};
// Sets the scale of the waits that follow and answers the one it replaces (tests use a
// short one).
TWaitScale SetWaitScale(TWaitScale Scale);

// For tests: the work every child does instead of the one its load gives, writing what it
// likes to the pipe's descriptor, until an empty function is set again.
using TStandIn = std::function<void(int Fd)>;
void SetStandIn(TStandIn StandIn);

// Runs Work in a forked child that reads File and writes its frames through the writer it
// is given, and gathers everything the child wrote into Stream. True when the child ended by
// its own exit with code 0 (Work returned, every frame reached the pipe and nothing was
// thrown) within the bounds; false too when no child could be started, or the user pressed
// Esc. Stream holds what the child wrote only when true is answered.
bool RunInChild(const std::string& File, const std::function<void(TFrameWriter&)>& Work, std::string& Stream);

}  // namespace child_load
