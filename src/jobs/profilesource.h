#pragma once
// Fills the output profile's view of a source from its job-list entry and the decoder that has
// the file open. Owner thread only.

#include "av/decoder.h"
#include "jobs/outputprofile.h"
#include "media/fileentry.h"

namespace marvane {

ProfileSource profileSourceFor(const FileEntry &entry, const Decoder &decoder);

} // namespace marvane
