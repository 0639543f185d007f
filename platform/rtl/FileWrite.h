#pragma once
// The one way every file is written: the new content goes to a temporary file in the same
// folder as the target, is flushed and synced, and replaces the target by a rename only
// when all of it was written. A failure at any step removes the temporary and leaves the
// old file as it was. A name that is a symbolic link is written through to the link's
// target, so the link keeps pointing at it (a target that does not exist yet is made); the
// new file keeps the old one's owner, group and permissions as far as the system allows.
#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <sys/stat.h>

class TSafeFileWrite {
public:
  // Makes the temporary file. Raises EFCreateError "Cannot create file "<name>". <reason>"
  // when it cannot be made or the name is something other than a regular file.
  explicit TSafeFileWrite(const std::string& FileName);
  // As above without raising: Error() tells why the temporary could not be made, and every
  // write and the commit then fail.
  TSafeFileWrite(const std::string& FileName, const std::nothrow_t&);
  ~TSafeFileWrite();
  TSafeFileWrite(const TSafeFileWrite&) = delete;
  TSafeFileWrite& operator=(const TSafeFileWrite&) = delete;

  // The file the content replaces (the name with any links followed).
  const std::string& Target() const { return FTarget; }
  // The temporary, for writers that open the file by name themselves.
  const std::string& TemporaryName() const { return FTemporary; }
  // Appends bytes to the temporary; false when the write fails (a full disk, a size
  // limit). Every later write and the commit then fail too.
  bool Write(const void* Data, std::size_t Count);
  bool Write(std::string_view Bytes) { return Write(Bytes.data(), Bytes.size()); }
  // Syncs the temporary and renames it over the target. False (temporary removed, old
  // file kept) when anything written failed or the sync or rename fails. A writer that
  // replaced the temporary by a file of its own (a zip library renaming its own temporary
  // over it) has that file given the old one's owner, group and permissions first.
  bool Commit();
  // The system's error number (errno) of the first failure; 0 while there was none.
  int Error() const { return FError; }

private:
  int Open(const std::string& FileName);
  void Fail(int Error);

  std::string FTarget;
  std::string FTemporary;
  int FHandle = -1;
  int FError = 0;
  struct stat FOld {};
  bool FExisted = false;
  bool FFailed = false;
  bool FDone = false;
};

// Writes Bytes as the whole new content of FileName through TSafeFileWrite. Raises
// EFCreateError when the file cannot be created and EWriteError "Stream write error"
// when writing it fails; either way the old file stays as it was.
void SaveFileBytes(const std::string& FileName, std::string_view Bytes);
// The same without raising: 0 when the file was written, else the system's error number.
int TrySaveFileBytes(const std::string& FileName, std::string_view Bytes);

// The file a save under FileName replaces: FileName itself, or, when it is a symbolic link,
// the file the link leads to through any chain of links (a relative target taken against
// its link's folder), which need not exist yet. False with errno ELOOP when the links go
// round or the chain is longer than the system follows.
bool FollowLinks(const std::string& FileName, std::string& Target);

// Gives a new file, open as Handle, the owner, group and permission bits of the file Old
// describes that it is to replace, as far as the system lets this process change them (a
// user who may not give a file away keeps at least its group when a member of it); with
// no Old file, the permissions a new file gets from the umask (0666 less the mask).
void TakeOverFileAttributes(int Handle, const struct stat* Old);

// A file-size limit (RLIMIT_FSIZE) makes the system stop the process with SIGXFSZ on the
// first write past it; with the signal ignored the write fails instead and the save
// reports the error. Called once before the first write.
void IgnoreFileSizeSignal();
