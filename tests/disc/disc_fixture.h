#pragma once
// The disc every disc test starts from, written by the byte builder: nested folders, a root of
// three blocks chained out of order, names with "/", "%", 32 characters and DEL, repeated names,
// a file with two copies, and files of 0, 2048 and 2049 bytes.

#include <fstream>
#include <string>
#include <vector>

#include "tools/disc/disc_builder.h"

namespace qm::disc::testing {

using discgen::Bytes;
using discgen::Node;

inline Bytes Filled(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

inline Node SampleTree() {
  return Node::Dir("",
                   {
                       Node::Dir("Art", {Node::File("title.cel", Filled(2049, 1)),
                                         Node::Dir("Sub",
                                                   {Node::File("deep.bin", Filled(2048, 2)),
                                                    Node::File("more", Filled(5, 3))},
                                                   2)}),
                       Node::File("wall w/ light", Filled(10, 4)),
                       Node::File("100%", Filled(3, 5)),
                       Node::File("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", Filled(4, 6)),
                       Node::File("dup", Filled(1, 7)),
                       Node::File("dup", Filled(2, 8)),
                       Node::File("dup", Filled(3, 9)),
                       Node::File("del\x7F", Filled(6, 10)),
                       Node::File("empty", {}),
                       Node::File("two", Filled(300, 11), 2),
                   },
                   3, {0, 2, 1});
}

// The listing `disc list` must print for SampleTree, as the builder's inputs say.
inline const char* SampleListing() {
  return "d - Art/\n"
         "f 2049 Art/title.cel\n"
         "d - Art/Sub/\n"
         "f 2048 Art/Sub/deep.bin\n"
         "f 5 Art/Sub/more\n"
         "f 10 wall w%2F light\n"
         "f 3 100%25\n"
         "f 4 ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\n"
         "f 1 dup\n"
         "f 2 dup~2\n"
         "f 3 dup~3\n"
         "f 6 del%7F\n"
         "f 0 empty\n"
         "f 300 two\n";
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace qm::disc::testing
