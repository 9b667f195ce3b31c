// The BIG probe on arbitrary bytes: the index reader must never crash, read out of bounds or
// keep a partial index, whatever the count, records and claimed file length.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "archive/big_archive.h"
#include "tests/fuzz/memory_file.h"

namespace {

// All or nothing: a read index has the index block and at least one member, a failed one none.
void CheckEntries(const qm::archive::hackstr& big, int32_t result) {
  const bool ok = result == qm::archive::kBigRead;
  if (ok ? big.entries.Count() < 2 : big.entries.Count() != 0) std::abort();
  if (big.entries.Count() > 0 && big.entries.Get(0).offset != 0) std::abort();
}

void CheckState(const qm::archive::hackstr& big, int32_t result) {
  if ((result == qm::archive::kBigRead) != (big.ready == 1)) std::abort();
  CheckEntries(big, result);
  for (const auto& e : qm::archive::ListBigEntries(big)) {
    if (e.name.empty() || e.name.find('/') != std::string::npos) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFile file({data, size});
  if (!file.IsOpen()) return 0;

  qm::archive::hackstr big;
  qm::archive::ResetBigArchive(big);
  const int32_t result = qm::archive::OpenBigArchive(big, file.Path());
  CheckState(big, result);
  if (result == qm::archive::kBigRead) {
    const auto& last = big.entries.Get(big.entries.Count() - 1);
    if (uint64_t{last.offset} + last.length > size) std::abort();
  }

  // A file that shrank after its length was taken: the reader sees a longer claimed length.
  qm::platform::FileHandle handle = qm::platform::FileHandle::OpenRead(file.Path());
  qm::archive::hackstr shrunk;
  ResetBigArchive(shrunk);
  shrunk.archiveName = "S.BIG";
  // A file that also claims to be up to 4 GB longer (the second-last byte in 16 MB steps), so
  // that huge member counts get past the length check and meet the limit on what is held.
  const int64_t claimed = static_cast<int64_t>(size) + (size > 0 ? data[size - 1] : 0) +
                          (size > 1 ? int64_t{data[size - 2]} << 24 : 0);
  CheckEntries(shrunk, qm::archive::ReadBigIndex(handle, claimed, shrunk));
  return 0;
}
