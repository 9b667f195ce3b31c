/*
 * Puts a new viewer's stream and archive state through their resets.
 */
#include "viewer/viewer_state.h"

#include "stream/stream_reader.h"

namespace qm::viewer {

ViewerState::ViewerState() {
  stream::ResetStreamState(stream);
  archive::ResetBigArchive(BigArchive);
}

}  // namespace qm::viewer
