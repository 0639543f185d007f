#pragma once
// Running the part of a load that a library may crash on in a forked child process. The
// child does the library's work and sends what it read to the parent down a pipe as a run
// of frames; the parent reads the whole stream and waits for the child. The caller changes
// the grid only when the child ended normally and its stream is complete, so a crash in the
// library (or a child that runs out of its CPU time) becomes an error of the load and the
// program and its data go on.
//
// A frame is a tag byte, the payload's length (four bytes, least significant first) and the
// payload.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace child_load {

// No frame of a sound stream comes near this; a longer one means the stream is garbage.
constexpr std::uint32_t kMaxFrame = 256u << 20;

// Appends N as four bytes, least significant first.
void AppendLength(std::string& Out, std::size_t N);
// Reads four bytes at At, least significant first, and moves At past them; false when
// fewer than four bytes are left.
bool ReadUInt32(const std::string& In, std::size_t& At, std::uint32_t& N);
// Reads four bytes at At as a length and moves At past them; false when fewer than four
// bytes are left or the length is beyond kMaxFrame.
bool ReadLength(const std::string& In, std::size_t& At, std::uint32_t& N);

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

// Runs Work in a forked child that writes its frames through the writer it is given, and
// gathers everything the child wrote into Stream. True when the child ended by its own exit
// with code 0: Work returned, every frame reached the pipe and nothing was thrown. False
// too when no child could be started.
bool RunInChild(const std::function<void(TFrameWriter&)>& Work, std::string& Stream);

}  // namespace child_load
