// An error of a drop from another program, raised again from the message loop: each is
// raised once, by the dispatch of its own thread message, in the order they were posted.
#include <stdexcept>

#include "WinTestSupport.h"
#include "platform/win/OleDragDrop.h"

namespace {

class PostedDropError : public WinTest {};

TEST_F(PostedDropError, EachErrorIsRaisedOnceByTheLoopInPostingOrder) {
  PostDropError(std::make_exception_ptr(std::runtime_error("first")));
  PostDropError(std::make_exception_ptr(std::runtime_error("second")));
  PostDropError(nullptr);  // nothing to raise: nothing posted
  std::vector<std::string> raised;
  MSG m{};
  int messages = 0;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    ++messages;
    EXPECT_EQ(m.hwnd, nullptr);
    try {
      DispatchMessage(&m);
    } catch (const std::runtime_error& e) {
      raised.push_back(e.what());
    }
    EXPECT_NO_THROW(DispatchMessage(&m)) << "raised twice";
  }
  EXPECT_EQ(messages, 2);
  EXPECT_EQ(raised, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
