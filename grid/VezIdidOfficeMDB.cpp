// Access (Jet) tables and queries through mdbtools' SQL engine: the field names go to
// the last fixed row and each record to one row below the fixed rows.
//
// mdbtools crashes on some damaged files (it follows page numbers it read from the file
// without checking them), so the query runs in a child process: the child opens the
// database, runs the query and sends the field names and the records down a pipe; the
// parent reads them all, and only when the child ended normally with the whole stream does
// it change the grid. A crash, or a child that runs out of its CPU time, is then an error
// of the load and the grid stays as it was.
// mdbtools.h includes glib inside its extern "C" block; glib must come first.
#include <glib.h>
#include <iconv.h>
#include <mdbsql.h>

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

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

// A generous CPU limit for the child: a damaged file that sends mdbtools into an endless
// loop ends the load instead of hanging the program.
constexpr rlim_t kChildCpuSeconds = 600;
// No frame of a sound stream comes near this; a longer one means the stream is garbage.
constexpr std::uint32_t kMaxFrame = 256u << 20;

void AppendLength(std::string& Out, std::size_t N) {
  for (int i = 0; i < 4; ++i) Out += static_cast<char>((N >> (8 * i)) & 0xFF);
}

// Writes frames to the pipe in blocks.
class TFrameWriter {
public:
  explicit TFrameWriter(int Fd) : FFd(Fd) {}
  void Frame(char Tag, const std::string& Payload) {
    FBuffer += Tag;
    AppendLength(FBuffer, Payload.size());
    FBuffer += Payload;
    if (FBuffer.size() >= 1 << 16) Flush();
  }
  // False when the parent has gone.
  bool Flush() {
    std::size_t done = 0;
    while (done < FBuffer.size()) {
      const ssize_t n = ::write(FFd, FBuffer.data() + done, FBuffer.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        FBuffer.clear();
        return FOk = false;
      }
      done += static_cast<std::size_t>(n);
    }
    FBuffer.clear();
    return FOk;
  }

private:
  int FFd;
  std::string FBuffer;
  bool FOk = true;
};

// The child's whole life: it never returns into the caller's stack and never runs exit
// handlers or destructors of the program it is a copy of.
[[noreturn]] void RunQueryInChild(int Fd, std::string File, const std::string& SQL) noexcept {
  // A crash ends the child quietly (no handler of the program, no core file), and a parent
  // that stopped reading makes the writes fail instead of killing it.
  for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGXCPU}) ::signal(s, SIG_DFL);
  ::signal(SIGPIPE, SIG_IGN);
  // What the program had buffered for its standard output is the program's to write, not
  // the child's too.
  ::__fpurge(stdout);
  rlimit core{0, 0};
  ::setrlimit(RLIMIT_CORE, &core);
  rlimit cpu{};
  if (::getrlimit(RLIMIT_CPU, &cpu) == 0) {
    if (cpu.rlim_max == RLIM_INFINITY || cpu.rlim_max > kChildCpuSeconds) cpu.rlim_cur = kChildCpuSeconds;
    ::setrlimit(RLIMIT_CPU, &cpu);
  }
  int code = 1;
  try {
    TFrameWriter out(Fd);
    MdbSQL* sql = mdb_sql_init();
    if (!sql || !mdb_sql_open(sql, File.data())) {
      out.Frame(kNotOpened, "");
    } else {
      mdb_sql_run_query(sql, SQL.c_str());
      const auto error = [&] {
        const char* text = mdb_sql_last_error(sql);
        out.Frame(kQueryError, text ? text : "");
      };
      if (mdb_sql_has_error(sql)) {
        error();
      } else {
        const guint n = sql->num_columns;
        for (guint i = 0; i < n; ++i) {
          auto* col = static_cast<MdbSQLColumn*>(g_ptr_array_index(sql->columns, i));
          out.Frame(kField, col && col->name ? col->name : "");
        }
        std::string row;
        while (sql->cur_table && mdb_sql_fetch_row(sql, sql->cur_table)) {
          row.clear();
          for (guint i = 0; i < n; ++i) {
            const char* v = static_cast<const char*>(g_ptr_array_index(sql->bound_values, i));
            const std::string value = v ? v : "";
            AppendLength(row, value.size());
            row += value;
          }
          out.Frame(kRow, row);
        }
        if (mdb_sql_has_error(sql)) error();
        else out.Frame(kDone, "");
      }
    }
    if (out.Flush()) code = 0;
  } catch (...) {
  }
  std::fflush(stdout);
  ::_exit(code);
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

bool ReadLength(const std::string& In, std::size_t& At, std::uint32_t& N) {
  if (In.size() - At < 4) return false;
  N = 0;
  for (int i = 0; i < 4; ++i) N |= static_cast<std::uint32_t>(static_cast<unsigned char>(In[At + i])) << (8 * i);
  At += 4;
  return N <= kMaxFrame;
}

// Parses the whole stream; false when it is not a complete, well-formed stream.
bool ParseStream(const std::string& In, TQueryResult& Out) {
  std::size_t at = 0;
  while (at < In.size()) {
    const char tag = In[at++];
    std::uint32_t size = 0;
    if (!ReadLength(In, at, size) || In.size() - at < size) return false;
    const std::size_t end = at + size;
    switch (tag) {
      case kField:
        if (Out.Rows > 0) return false;
        Out.Fields.emplace_back(In, at, size);
        break;
      case kRow:
        for (std::size_t i = 0; i < Out.Fields.size(); ++i) {
          std::uint32_t length = 0;
          if (!ReadLength(In, at, length) || end - at < length) return false;
          Out.Values.emplace_back(In, at, length);
          at += length;
        }
        if (at != end) return false;
        ++Out.Rows;
        break;
      case kQueryError:
        Out.Error.assign(In, at, size);
        [[fallthrough]];
      case kDone:
      case kNotOpened:
        Out.Closing = tag;
        return end == In.size();
      default:
        return false;
    }
    at = end;
  }
  return false;
}

// The child and the read end of its pipe: whatever happens in the parent, the descriptor is
// closed and the child waited for. A parent that gives up before the end (it could not hold
// what was read) ends the child first.
class TQueryChild {
public:
  TQueryChild(pid_t Pid, int Fd) : FPid(Pid), FFd(Fd) {}
  TQueryChild(const TQueryChild&) = delete;
  TQueryChild& operator=(const TQueryChild&) = delete;
  ~TQueryChild() {
    CloseRead();
    if (FReaped < 0) ::kill(FPid, SIGKILL);
    Wait();
  }
  // Everything the child writes, until it closes the pipe.
  std::string ReadAll() {
    std::string all;
    char buf[1 << 16];
    for (;;) {
      const ssize_t n = ::read(FFd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      all.append(buf, static_cast<std::size_t>(n));
    }
    return all;
  }
  // Whether the child ended by its own exit with code 0. A child already reaped by someone
  // else (SIGCHLD ignored) leaves the stream to speak for itself.
  bool EndedWell() {
    CloseRead();
    Wait();
    if (FReaped == ECHILD) return true;
    return WIFEXITED(FStatus) && WEXITSTATUS(FStatus) == 0;
  }

private:
  void CloseRead() {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
  }
  void Wait() {
    if (FReaped >= 0) return;
    while (::waitpid(FPid, &FStatus, 0) < 0) {
      if (errno != EINTR) {
        FReaped = errno;
        return;
      }
    }
    FReaped = 0;
  }
  pid_t FPid;
  int FFd;
  int FStatus = 0;
  int FReaped = -1;  // -1 until waited for; then 0, or the errno of a failed wait
};

// Runs the query on the database in a child process; throws the load's error.
TQueryResult RunQuery(const std::string& DatabaseFile, const std::string& SQL) {
  const auto cannotOpen = [&] { return EVezIdidError("Cannot open database " + DatabaseFile); };
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw cannotOpen();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    RunQueryInChild(fds[1], DatabaseFile, SQL);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    throw cannotOpen();
  }
  TQueryChild child(pid, fds[0]);
  const std::string stream = child.ReadAll();
  TQueryResult result;
  const bool whole = ParseStream(stream, result);
  if (!child.EndedWell() || !whole || result.Closing == kNotOpened) throw cannotOpen();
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
