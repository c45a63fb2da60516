/*
 * Answers picture lookups by number from an externally linked table of embedded resources.
 */
#include "pictures.h"

extern const platform::ResourceTable kQuillmonPictures;

namespace quillmon {

const platform::EmbeddedResource* FindPicture(int nId) {
  return platform::FindResource(kQuillmonPictures, nId);
}

}  // namespace quillmon
