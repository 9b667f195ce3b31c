#pragma once
// The viewer core that the window and quillmoor-cli share, in one include.
//
// One ViewerState per window or command holds everything that carries between files. The window
// uses it like this:
//
//   Selecting a file      ClearBitmap(image1); Extract enabled := ProbeArchive(v, path);
//                         DisplayFile(v, path, image1, frameBitmap)  -> 0 shown, 1 not
//   Save                  WriteBmp(image1, SaveName(path, PictureFormat::Bmp)); an empty image1
//                         is refused with kEmptyPictureError (nothing to save), any other failure
//                         comes back as WriteResult::error and leaves no partial file.
//   Convert Current Dir   ConvertDirectory(v, dir, ListPlainFiles(dir), options, image1,
//                         frameBitmap); options.log gets each line in list order, options.progress
//                         the count; both on the calling thread. jobs > 1 gives the same files.
//   Step (">")            if (stream::NextStreamFrame(v.stream, v.picture) == 0)
//                           CopyStreamFrame(v.picture, image1);
//   Playback tick         stream::NextStreamFrame(...); CopyStreamFrame(v.picture, frameBitmap);
//
// Screen bitmaps hold blue in bits 0-7, green 8-15, red 16-23; the fourth byte is kept as the
// picture had it (0xFF marks cel pixels the data never wrote).

#include "viewer/convert_directory.h"
#include "viewer/directory_list.h"
#include "viewer/display_file.h"
#include "viewer/output_file.h"
#include "viewer/picture_copy.h"
#include "viewer/picture_writer.h"
#include "viewer/screen_bitmap.h"
#include "viewer/viewer_state.h"
