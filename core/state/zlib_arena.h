#pragma once
#include <zlib.h>

namespace varkel {

// zlib streams whose working memory comes from one block reserved with the
// program, so that compressing a state allocates nothing. One stream at a time.
void prepareArenaStream(z_stream& stream);

}  // namespace varkel
