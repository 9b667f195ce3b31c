// The stream reader's open results in words, beside the codes' meaning in stream_reader.h.

#include "stream/stream_reader.h"

namespace qm::stream {

// Turns a kOpen* code into a phrase by a plain switch over string literals, so the pointer stays
// valid for the whole run and the caller must not free it.
const char* OpenStreamResultText(int32_t code) {
  switch (code) {
    case kOpenOk: return "stream opened";
    case kOpenCannotOpen: return "cannot open the file";
    case kOpenNoStreamHeader: return "does not begin with \"SHDR\"";
    case kOpenBadVersion: return "the stream header's version is not 2";
    case kOpenNoFilmChunk: return "no FILM chunk";
    case kOpenNoFilmHeader: return "the first FILM chunk is not a film header (FHDR)";
    case kOpenNotCinepak: return "the film is not Cinepak video";
    case kOpenNoFirstFrame: return "the first frame was not found or not decoded";
    case kOpenCannotAllocate: return "the film's picture cannot be allocated";
    // Catches codes outside 0 to 8, so the result is never null. The kNext* codes reuse 0 to 4 and
    // do not land here: kNextChunkTooLarge (3) would read as a bad header version.
    default: return "unknown result";
  }
}

}  // namespace qm::stream
