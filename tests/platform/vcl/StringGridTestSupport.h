// A test with a string grid of its own (no parent), made anew by Renew.
#pragma once

#include <memory>

#include "ControlsTestSupport.h"
#include "platform/vcl/Grids.h"

class StringGridTest : public VclTest {
protected:
  std::unique_ptr<TStringGrid> Owned;
  TStringGrid* Grid = nullptr;

  void SetUp() override {
    VclTest::SetUp();
    Renew();
  }
  void TearDown() override {
    Owned.reset();
    VclTest::TearDown();
  }
  void Renew() {
    Owned = std::make_unique<TStringGrid>(nullptr);
    Grid = Owned.get();
  }
};
