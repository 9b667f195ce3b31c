#pragma once
// BIG archives: a file whose first bytes are an index of member files.
//
//   offset 0         count of members (big-endian, not 0)
//   offset 4         twelve zero bytes
//   offset 16 + 12i  member i: header ID (unused), length, offset (big-endian 32-bit words)
//
// Every selected file is probed: ResetBigArchive, then OpenBigArchive with its full path. When
// `ready` is 1 the window enables Extract and the CLI may list or extract. The state lives in the
// viewer state (`hackstr BigArchive;`), never in a global.
//
// Typical use:
//   qm::archive::hackstr big;
//   qm::archive::ResetBigArchive(big);
//   if (qm::archive::OpenBigArchive(big, path) == qm::archive::kBigRead) {
//     for (const auto& e : qm::archive::ListBigEntries(big)) print(e.name, e.offset, e.length);
//     auto result = qm::archive::ExtractBigArchive(big, path);
//     for (const auto& f : result.failures) report(f.name, f.reason);
//   }

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "archive/chunked_array.h"
#include "platform/file_handle.h"

namespace qm::archive {

// One index entry as it is kept: where its bytes lie in the archive. Its name follows from its
// position and the archive's name, so an index costs the same per entry whatever that name is.
struct BigSpan {
  uint32_t offset = 0;
  uint32_t length = 0;
};

// One entry as it is listed and extracted: its bytes and the file name it is extracted under.
struct archdata {
  uint32_t offset = 0;
  uint32_t length = 0;
  std::string name;
};

// The archive state; one per viewer.
struct hackstr {
  uint32_t flags = 0;       // bit 0 set while an index is loaded
  int32_t current = 0;      // -1 when no archive is loaded, 0 after a successful load
  int32_t ready = 0;        // 1 when the last probed file's index was read
  std::string archiveName;  // file-name part of the file last probed
  // Entry 0 is the index block (A.bigh), entry 1 + i member i (A.big<i>), A = archiveName.
  Vorn_CSDinamic_Array<BigSpan> entries;
};

// The most members an index may list: 16,777,216 members (a 192 MB index) are held in about
// 140 MB; a larger count is refused rather than allowed to exhaust memory.
inline constexpr uint32_t kMaxBigMembers = 1u << 24;

inline constexpr uint32_t kBigLoadedFlag = 1u;

// ---- Probing -------------------------------------------------------------------------------

// Result codes of OpenBigArchive and ReadBigIndex: 0 when the index was read, otherwise the
// first check that failed, in the order the checks run.
inline constexpr int32_t kBigRead = 0;
inline constexpr int32_t kBigCannotOpen = 1;      // OpenBigArchive only: state left as it was
inline constexpr int32_t kBigCountZero = 2;       // the member count is 0
inline constexpr int32_t kBigIndexTooLong = 3;    // 16 + 12 x count bytes do not fit the file
inline constexpr int32_t kBigHeaderNotZero = 4;   // bytes 4 to 15 are not all zero
inline constexpr int32_t kBigShortRecord = 5;     // fewer than 12 bytes of a member record
inline constexpr int32_t kBigMemberPastEnd = 6;   // a member's offset + length passes the end
inline constexpr int32_t kBigReadFailed = 7;      // the file could not be sought or read
inline constexpr int32_t kBigTooManyMembers = 8;  // more than kMaxBigMembers members
inline constexpr int32_t kBigOutOfMemory = 9;     // memory ran out while the index was read

// A short English phrase for a result code, for the CLI's stderr and the window's log.
const char* BigResultText(int32_t code);

// No archive loaded: entries cleared (blocks kept), current -1, flags 0, name empty, ready 0.
void ResetBigArchive(hackstr& BigArchive);

// Probes the file at path. When it cannot be opened, returns kBigCannotOpen and leaves the state
// as it was. Otherwise archiveName becomes the path's file-name part, and the entries, ready,
// current and flags say whether it is a BIG archive (all or nothing). Returns ReadBigIndex's code.
int32_t OpenBigArchive(hackstr& BigArchive, const std::string& path);
// The same on a file already open (a file inside a disc image, read in place); `path` names it.
int32_t OpenBigArchive(hackstr& BigArchive, const std::string& path, platform::FileHandle file);

// The checks of the index header (the first 16 bytes, fewer in a shorter file) against the file's
// length, as ReadBigIndex makes them: kBigRead when the member records are still to be read,
// else the code of the check that failed. A file's first bytes tell most files from archives.
int32_t CheckBigHeader(std::span<const uint8_t> header, int64_t fileLength);

// Checks and reads the index of an open file of fileLength bytes into archive.entries, which the
// caller has cleared. Sets current to 0 on success. On any failure archive.entries stay as they
// were: no partial index.
int32_t ReadBigIndex(platform::FileHandle& file, int64_t fileLength, hackstr& archive);

// Entry i (0 <= i < entries.Count()) with its name: A.bigh for the index block, A.big<i - 1>
// for the members, A = archiveName.
archdata BigEntry(const hackstr& BigArchive, int32_t i);

// The loaded entries in index order (index block first), as copies; empty when not ready. For a
// large index, BigEntry one at a time holds less.
std::vector<archdata> ListBigEntries(const hackstr& BigArchive);

// ---- Extraction ----------------------------------------------------------------------------

// The directory that ExtractBigArchive writes into: the archive's directory part + "/ext_" + its
// file-name part. An archive named without a directory gives "./ext_NAME"; one in the root
// directory gives "//ext_NAME".
std::string BigExtractDirectory(const std::string& archivePath);

enum class ExtractStatus : int32_t {
  Done = 0,               // every entry written whole
  NotReady = 1,           // no archive loaded: nothing touched
  CannotOpenArchive = 2,  // the archive file could not be opened: nothing touched
  Incomplete = 3,         // some entries failed (see failures); the others were written
};

struct EntryFailure {
  int32_t index = 0;   // entry index (0 = index block)
  std::string name;    // the entry's file name
  std::string reason;  // what went wrong, in words, with the system's reason
};

struct ExtractResult {
  ExtractStatus status = ExtractStatus::NotReady;
  std::string directory;               // where the entries were written (or were to be)
  std::string reason;                  // for CannotOpenArchive, or when the directory itself failed
  int32_t written = 0;                 // entries written whole
  std::vector<EntryFailure> failures;  // in entry order; a failed entry leaves no file behind
  bool Ok() const { return status == ExtractStatus::Done; }
};

struct ExtractOptions {
  // Called before each entry is copied, with its index and the number of entries.
  std::function<void(int32_t index, int32_t count)> progress;
};

// Writes every entry of the loaded archive into BigExtractDirectory(path), creating the directory
// when needed. path is the archive that was probed. Each entry is written as a new file that
// takes its name only when complete: a regular file of that name is replaced (a hard link to it
// elsewhere keeps its bytes), anything else there (a named pipe, directory, symbolic link,
// device) is reported and left alone. So nothing is written outside that directory, and a link
// in place of the ext_ directory itself is refused. An entry that cannot be written whole is
// listed in failures and the others are still written. After a failed seek, create, read or
// write the name keeps what it had before (nothing, or the earlier copy); when the archive was
// shortened since the probe, its file holds the bytes the archive still has. Memory stays fixed
// whatever the sizes.
ExtractResult ExtractBigArchive(const hackstr& BigArchive, const std::string& path,
                                const ExtractOptions& options = {});

// The same into a directory of the caller's choice (created when missing, one level only; a
// link given here is followed, since the caller named it).
ExtractResult ExtractBigArchiveTo(const hackstr& BigArchive, const std::string& path,
                                  const std::string& directory, const ExtractOptions& options = {});

// The same from an archive already open (a file inside a disc image), into `directory`; a link
// in its place is followed only with followLink.
ExtractResult ExtractOpenBigArchive(const hackstr& BigArchive, platform::FileHandle archive,
                                    const std::string& directory, bool followLink,
                                    const ExtractOptions& options = {});

}  // namespace qm::archive
