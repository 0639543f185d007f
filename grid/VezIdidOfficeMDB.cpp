// Access (Jet) tables and queries through mdbtools' SQL engine: the field names go to
// the last fixed row and each record to one row below the fixed rows.
//
// mdbtools crashes on some damaged files (it follows page numbers it read from the file
// without checking them), so the query runs in a child process (grid/ChildLoad.h): the
// child opens the database, runs the query and sends the field names and the records down a
// pipe; the parent gathers them, and only when the child ended normally with the whole
// stream does it read the stream and change the grid. A crash, or a child that passes one of
// its bounds (the bytes it sends, its memory, the time it takes), is then an error of the
// load and the grid stays as it was.
// mdbtools.h includes glib inside its extern "C" block; glib must come first.
#include <glib.h>
#include <iconv.h>
#include <mdbsql.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grid/ChildLoad.h"
#include "grid/ReadableFile.h"
#include "grid/VezIdid.h"
#include "platform/rtl/SysUtils.h"

namespace {
// The table name as a bracketed identifier: whatever it holds, it stays one name.
std::string QuoteTableName(const std::string& Name) {
  if (Name.find(']') != std::string::npos) throw EVezIdidError("Invalid table name " + Name);
  return "[" + Name + "]";
}

// The child's stream is a run of frames: a tag byte, the payload's length (four bytes,
// least significant first) and the payload. A field name frame for each field, then a row
// frame for each record (each value as a length and its bytes), then one closing frame:
// done, the engine's error text, or "not opened".
enum : char { kField = 'F', kRow = 'R', kDone = 'D', kQueryError = 'E', kNotOpened = 'N' };

// The child's work: opens the database, runs the query and sends what it brought back.
void QueryInChild(child_load::TFrameWriter& Out, std::string File, const std::string& SQL) {
  MdbSQL* sql = mdb_sql_init();
  if (!sql || !mdb_sql_open(sql, File.data())) {
    Out.Frame(kNotOpened, "");
    return;
  }
  mdb_sql_run_query(sql, SQL.c_str());
  const auto error = [&] {
    const char* text = mdb_sql_last_error(sql);
    Out.Frame(kQueryError, text ? text : "");
  };
  if (mdb_sql_has_error(sql)) {
    error();
    return;
  }
  const guint n = sql->num_columns;
  for (guint i = 0; i < n; ++i) {
    auto* col = static_cast<MdbSQLColumn*>(g_ptr_array_index(sql->columns, i));
    Out.Frame(kField, col && col->name ? col->name : "");
  }
  std::string row;
  while (sql->cur_table && mdb_sql_fetch_row(sql, sql->cur_table)) {
    row.clear();
    for (guint i = 0; i < n; ++i) {
      const char* v = static_cast<const char*>(g_ptr_array_index(sql->bound_values, i));
      const std::string value = v ? v : "";
      child_load::AppendLength(row, value.size());
      row += value;
    }
    Out.Frame(kRow, row);
  }
  if (mdb_sql_has_error(sql)) error();
  else Out.Frame(kDone, "");
}

// What a load brings back: the stream itself (the rows are read from it as they go into the
// grid), the field names, the count of rows, and how the stream closed.
struct TQueryResult {
  std::string Stream;
  std::vector<std::string> Fields;
  std::size_t Rows = 0;
  char Closing = 0;  // kDone, kQueryError or kNotOpened; 0 when the stream was cut short
  std::string Error;
};

// Checks the whole stream and takes its field names, its count of rows and how it closed;
// false when it is not a complete, well-formed stream: every row frame holds one counted
// value for each field and nothing after them.
bool ParseStream(TQueryResult& Out) {
  const std::string& In = Out.Stream;
  std::size_t next = 0;
  child_load::TFrame f;
  while (child_load::NextFrame(In, next, f)) {
    child_load::TFrameReader frame(In, f);
    switch (f.Tag) {
      case kField:
        if (Out.Rows > 0) return false;
        Out.Fields.emplace_back(frame.Rest());
        break;
      case kRow: {
        std::string_view value;
        for (std::size_t i = 0; i < Out.Fields.size(); ++i)
          if (!frame.Counted(value)) return false;
        if (!frame.AtEnd()) return false;
        ++Out.Rows;
        break;
      }
      case kQueryError:
        Out.Error = frame.Rest();
        [[fallthrough]];
      case kDone:
      case kNotOpened:
        Out.Closing = f.Tag;
        return next == In.size();
      default:
        return false;
    }
  }
  return false;
}

// Runs the query on the database in a child process; throws the load's error. The stream is
// read only when the child ended well.
TQueryResult RunQuery(const std::string& DatabaseFile, const std::string& SQL) {
  TQueryResult result;
  const bool endedWell = child_load::RunInChild(
      DatabaseFile, [&](child_load::TFrameWriter& Out) { QueryInChild(Out, DatabaseFile, SQL); }, result.Stream);
  if (!endedWell || !ParseStream(result) || result.Closing == kNotOpened)
    throw EVezIdidError("Cannot open database " + DatabaseFile);
  if (result.Closing == kQueryError) throw EVezIdidError(result.Error);
  return result;
}
}  // namespace

void TDavEvadurAvuz::LoadFromMDBTable(const std::string& DatabaseFile, const std::string& Table) {
  LoadFromMDBSQL(DatabaseFile, "SELECT * FROM " + QuoteTableName(Table));
}

void TDavEvadurAvuz::LoadFromMDBSQL(const std::string& DatabaseFile, const std::string& SQL) {
  CheckReadableFile(DatabaseFile, [&] { throw EVezIdidError("Database file not found " + DatabaseFile); });
  const TQueryResult q = RunQuery(DatabaseFile, SQL);
  const int fc = FixedCols(), fr = FixedRows();
  // The grid's new size is checked before anything changes: a load the grid cannot hold
  // leaves it as it was.
  const long long cols = fc + static_cast<long long>(q.Fields.size());
  const long long rows = std::max<long long>(RowCount(), fr + static_cast<long long>(q.Rows));
  if (cols > TCustomGrid::MaxGridCount || rows > TCustomGrid::MaxGridCount || cols * rows > TCustomGrid::MaxGridCells)
    throw EInvalidGridOperation("Grid too large for operation");
  const int n = static_cast<int>(q.Fields.size());
  SetColCount(fc + n);
  if (fr > 0)
    for (int i = 0; i < n; ++i) SetCellEx(fc + i, fr - 1, q.Fields[static_cast<std::size_t>(i)]);
  int row = fr;
  std::size_t next = 0;
  child_load::TFrame f;
  std::string_view value;
  while (child_load::NextFrame(q.Stream, next, f)) {
    if (f.Tag != kRow) continue;
    if (row >= RowCount()) SetRowCount(row + 1);
    child_load::TFrameReader frame(q.Stream, f);
    for (int i = 0; i < n && frame.Counted(value); ++i) LoadCell(fc + i, row, std::string(value));
    ++row;
  }
  CellsLoaded();
}
