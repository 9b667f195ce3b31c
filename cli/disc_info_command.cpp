// disc info: what a disc image holds, in words or as one JSON object.

#include <sstream>

#include "cli/command.h"
#include "cli/console.h"
#include "cli/disc_open.h"
#include "cli/line_text.h"
#include "disc/disc_image.h"
#include "platform/json_text.h"

namespace qm::cli {
namespace {

std::string JsonText(const std::string& text) { return platform::JsonString(text); }

// `bytes` sums the files alone, in 64 bits so that the total may pass 4 GiB; directories are only
// counted.
struct Counts {
  size_t files = 0, directories = 0;
  uint64_t bytes = 0;
};

Counts CountEntries(const std::vector<disc::DiscEntry>& entries) {
  Counts c;
  for (const auto& e : entries) {
    if (e.directory) {
      ++c.directories;
    } else {
      ++c.files;
      c.bytes += e.byteCount;
    }
  }
  return c;
}

// The volume name and commentary come from the image itself, so they go through OneLine: a line
// break inside them is shown as \n and cannot split the output. An empty commentary gets no line.
void PrintWords(const std::string& path, const disc::DiscImage& image, const Counts& c,
                size_t problems) {
  const disc::DiscLabel& l = image.Label();
  const disc::DiscEntry root = image.Root();
  std::ostringstream s;
  s << path << ": 3DO disc image (Opera file system), " << image.Container().format << '\n'
    << "  volume name: " << OneLine(l.volumeName) << '\n';
  if (!l.commentary.empty()) s << "  commentary: " << OneLine(l.commentary) << '\n';
  // dataStart is a byte position, so dividing by the block size gives the block: 4096 with blocks
  // of 2048 bytes is block 2. The block size must not be 0 here. rootLastAvatar is the index of
  // the last copy, hence the + 1; widening to 64 bits first keeps the largest 32-bit value from
  // wrapping to 0 copies.
  s << "  blocks: " << l.blockCount << " of " << l.blockSize << " bytes\n"
    << "  root: at block " << root.dataStart / l.blockSize << ", " << l.rootBlockCount
    << " blocks of " << l.rootBlockSize << " bytes, " << (uint64_t{l.rootLastAvatar} + 1)
    << " copies\n"
    << "  " << c.files << " files (" << c.bytes << " bytes) in " << c.directories
    << " directories\n";
  // "Above" holds because Run reports the problems before it calls this function.
  if (problems > 0) s << "  " << problems << " damaged entries (see the messages above)\n";
  Print(s.str());
}

void PrintJson(const std::string& path, const disc::DiscImage& image, const Counts& c,
               size_t problems) {
  const disc::DiscLabel& l = image.Label();
  const disc::ImageContainer& k = image.Container();
  std::ostringstream s;
  // Strings go through JsonText for quoting and escaping, and numbers are written as they are.
  // Unlike the words, every key is present each time, even with an empty commentary or no
  // problems, so a script can rely on the set of keys. The root block and the number of copies are
  // worked out as in PrintWords.
  s << "{\"file\": " << JsonText(path) << ", \"volume_name\": " << JsonText(l.volumeName)
    << ", \"commentary\": " << JsonText(l.commentary) << ", \"block_size\": " << l.blockSize
    << ", \"block_count\": " << l.blockCount
    << ", \"root_block\": " << image.Root().dataStart / l.blockSize
    << ", \"root_block_count\": " << l.rootBlockCount
    << ", \"root_block_size\": " << l.rootBlockSize
    << ", \"root_copies\": " << (uint64_t{l.rootLastAvatar} + 1)
    << ", \"sector_size\": " << k.map.sectorSize << ", \"sector_format\": " << JsonText(k.format)
    << ", \"files\": " << c.files << ", \"directories\": " << c.directories
    << ", \"bytes\": " << c.bytes << ", \"problems\": " << problems << "}\n";
  Print(s.str());
}

constexpr OptionSpec kJsonOption = {nullptr, "--json", nullptr, "one JSON object instead of words"};
constexpr OptionSpec kOptions[] = {kJsonOption};

int Run(const CommandArgs& args) {
  if (args.operands.size() != 1) return UsageError("disc info needs exactly one IMAGE");
  const std::string& path = args.operands[0];
  int status = kExitOk;
  const auto image = OpenDiscImage(path, status);
  if (!image) return status;
  std::vector<disc::DiscProblem> problems;
  // ListAll fills `problems` while it gathers the entries, so it has to run before the report and
  // before problems.size() is read.
  const Counts counts = CountEntries(image->ListAll(problems));
  ReportDiscProblems(path, problems);
  if (args.Flag(kJsonOption))
    PrintJson(path, *image, counts, problems.size());
  else
    PrintWords(path, *image, counts, problems.size());
  // Damaged entries do not hold back the description: it is printed in full, and only the status
  // tells that something was wrong.
  return problems.empty() ? kExitOk : kExitWrongInput;
}

}  // namespace

extern const Command kDiscInfoCommand;
const Command kDiscInfoCommand = {
    "disc info", "IMAGE", kOptions,
    "The disc label (volume name, block size and count, root), the sector format and\n"
    "the counts of files and directories, in words or as one JSON object.",
    Run};

}  // namespace qm::cli
