// Access (Jet) tables and queries through mdbtools' SQL engine: the field names go to
// the last fixed row and each record to one row below the fixed rows.
// mdbtools.h includes glib inside its extern "C" block; glib must come first.
#include <glib.h>
#include <iconv.h>
#include <mdbsql.h>

#include "grid/ReadableFile.h"
#include "grid/VezIdid.h"
#include "platform/rtl/SysUtils.h"

namespace {
struct TMdbQuery {
  MdbSQL* Sql = mdb_sql_init();
  TMdbQuery() = default;
  TMdbQuery(const TMdbQuery&) = delete;
  TMdbQuery& operator=(const TMdbQuery&) = delete;
  ~TMdbQuery() {
    if (Sql) mdb_sql_exit(Sql);
  }
};

// The table name as a bracketed identifier: whatever it holds, it stays one name.
std::string QuoteTableName(const std::string& Name) {
  if (Name.find(']') != std::string::npos) throw EVezIdidError("Invalid table name " + Name);
  return "[" + Name + "]";
}
}  // namespace

void TDavEvadurAvuz::LoadFromMDBTable(const std::string& DatabaseFile, const std::string& Table) {
  LoadFromMDBSQL(DatabaseFile, "SELECT * FROM " + QuoteTableName(Table));
}

void TDavEvadurAvuz::LoadFromMDBSQL(const std::string& DatabaseFile, const std::string& SQL) {
  CheckReadableFile(DatabaseFile, [&] { throw EVezIdidError("Database file not found " + DatabaseFile); });
  TMdbQuery q;
  if (!q.Sql) throw EVezIdidError("Cannot open database " + DatabaseFile);
  std::string file = DatabaseFile;
  if (!mdb_sql_open(q.Sql, file.data())) throw EVezIdidError("Cannot open database " + DatabaseFile);
  mdb_sql_run_query(q.Sql, SQL.c_str());
  if (mdb_sql_has_error(q.Sql)) throw EVezIdidError(std::string(mdb_sql_last_error(q.Sql)));
  const int n = static_cast<int>(q.Sql->num_columns);
  const int fc = FixedCols(), fr = FixedRows();
  SetColCount(fc + n);
  if (fr > 0)
    for (int i = 0; i < n; ++i) {
      auto* col = static_cast<MdbSQLColumn*>(g_ptr_array_index(q.Sql->columns, static_cast<guint>(i)));
      SetCellEx(fc + i, fr - 1, col && col->name ? col->name : "");
    }
  int row = fr;
  while (q.Sql->cur_table && mdb_sql_fetch_row(q.Sql, q.Sql->cur_table)) {
    if (row >= RowCount()) SetRowCount(row + 1);
    for (int i = 0; i < n; ++i) {
      const char* v = static_cast<const char*>(g_ptr_array_index(q.Sql->bound_values, static_cast<guint>(i)));
      LoadCell(fc + i, row, v ? v : "");
    }
    ++row;
  }
  if (mdb_sql_has_error(q.Sql)) throw EVezIdidError(std::string(mdb_sql_last_error(q.Sql)));
  CellsLoaded();
}
