// Access (Jet) tables and queries through mdbtools' SQL engine: the field names go to
// the last fixed row and each record to one row below the fixed rows.
//
// mdbtools crashes on some damaged files (it follows page numbers it read from the file
// without checking them), so the query runs in a child process (grid/ChildLoad.h): the
// child opens the database, runs the query and sends the field names and the records down a
// pipe; the parent reads them all, and only when the child ended normally with the whole
// stream does it change the grid. A crash, or a child that runs out of its CPU time, is then an error
// of the load and the grid stays as it was.
// mdbtools.h includes glib inside its extern "C" block; glib must come first.
#include <glib.h>
#include <iconv.h>
#include <mdbsql.h>

#include <cstdint>
#include <string>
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

// What a load brings back: the field names, the records' values (field by field, record by
// record), and how the stream closed.
struct TQueryResult {
  std::vector<std::string> Fields;
  std::vector<std::string> Values;
  std::size_t Rows = 0;
  char Closing = 0;  // kDone, kQueryError or kNotOpened; 0 when the stream was cut short
  std::string Error;
};

// Parses the whole stream; false when it is not a complete, well-formed stream.
bool ParseStream(const std::string& In, TQueryResult& Out) {
  std::size_t next = 0;
  child_load::TFrame f;
  while (child_load::NextFrame(In, next, f)) {
    std::size_t at = f.At;
    const std::size_t end = f.At + f.Size;
    switch (f.Tag) {
      case kField:
        if (Out.Rows > 0) return false;
        Out.Fields.emplace_back(In, at, f.Size);
        break;
      case kRow:
        for (std::size_t i = 0; i < Out.Fields.size(); ++i) {
          std::uint32_t length = 0;
          if (!child_load::ReadLength(In, at, length) || end - at < length) return false;
          Out.Values.emplace_back(In, at, length);
          at += length;
        }
        if (at != end) return false;
        ++Out.Rows;
        break;
      case kQueryError:
        Out.Error.assign(In, at, f.Size);
        [[fallthrough]];
      case kDone:
      case kNotOpened:
        Out.Closing = f.Tag;
        return end == In.size();
      default:
        return false;
    }
  }
  return false;
}

// Runs the query on the database in a child process; throws the load's error.
TQueryResult RunQuery(const std::string& DatabaseFile, const std::string& SQL) {
  std::string stream;
  const bool endedWell = child_load::RunInChild([&](child_load::TFrameWriter& Out) { QueryInChild(Out, DatabaseFile, SQL); }, stream);
  TQueryResult result;
  const bool whole = ParseStream(stream, result);
  if (!endedWell || !whole || result.Closing == kNotOpened) throw EVezIdidError("Cannot open database " + DatabaseFile);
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
  const int n = static_cast<int>(q.Fields.size());
  const int fc = FixedCols(), fr = FixedRows();
  SetColCount(fc + n);
  if (fr > 0)
    for (int i = 0; i < n; ++i) SetCellEx(fc + i, fr - 1, q.Fields[static_cast<std::size_t>(i)]);
  int row = fr;
  for (std::size_t r = 0; r < q.Rows; ++r, ++row) {
    if (row >= RowCount()) SetRowCount(row + 1);
    for (int i = 0; i < n; ++i) LoadCell(fc + i, row, q.Values[r * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)]);
  }
  CellsLoaded();
}
