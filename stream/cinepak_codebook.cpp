#include "stream/cinepak_codebook.h"

namespace qm::stream {

void LoadCodebookEntry32(CodebookEntry&, const uint8_t*, bool) {}
void LoadCodebookEntry24(CodebookEntry&, const uint8_t*, bool) {}
void WriteV1Block32(uint8_t*, size_t, int, int, const CodebookEntry&) {}
void WriteV4Block32(uint8_t*, size_t, int, int, const CodebookEntry&, const CodebookEntry&,
                    const CodebookEntry&, const CodebookEntry&) {}
void WriteV1Block24(uint8_t*, size_t, int, int, const CodebookEntry&) {}
void WriteV4Block24(uint8_t*, size_t, int, int, const CodebookEntry&, const CodebookEntry&,
                    const CodebookEntry&, const CodebookEntry&) {}

}  // namespace qm::stream
