#pragma once
// The grid's drop source and drop target: the source moves the move button while a drag
// started in the grid runs; the target shows where a drop lands, scrolls near the edges
// and turns what is dropped into grid changes and events.
//
// Both derive from Deadd, the data side of the grid's drag and drop: the data object that
// carries dragged cells, rich text or a column, its formats, the reader of a foreign
// object's formats and the functions that run a whole drag.
#include "grid/Deadd.h"

class TDavEvadurAvuz;

class TGridDropSource : public TDEADropSource {
public:
  explicit TGridDropSource(TDavEvadurAvuz* Grid) : FGrid(Grid) {}
  void DragDropStop() override;
  void CurrentEffect(DWORD Effect) override {}
  void QueryDrag() override;

private:
  TDavEvadurAvuz* FGrid;
};

class TGridDropTarget : public TDEADropTarget {
public:
  explicit TGridDropTarget(TDavEvadurAvuz* Grid) : FGrid(Grid) {}
  HRESULT Drop(IDataObject* data, DWORD keyState, POINT pt, DWORD* effect) override;
  void DropText(TPoint pt, const std::string& s) override;
  void DropCol(TPoint pt, int Col) override;
  void DropRTF(TPoint pt, const std::string& s) override;
  void DropFiles(TPoint pt, TStrings* Files) override;
  void DropURL(TPoint pt, const std::string& s) override;
  void DragMouseMove(TPoint pt, bool& Allow, TDropFormats DropFormats) override;
  void DragMouseLeave() override;
  TDavEvadurAvuz* Grid() const { return FGrid; }

private:
  void HideArrows(bool Left, bool Down, bool Up);
  TDavEvadurAvuz* FGrid;
  TDropFormats FLastFormats;
};
