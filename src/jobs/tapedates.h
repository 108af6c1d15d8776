#pragma once
// A DV tape's frame dates as the stamp shows them: the date a frame's own record gives, with the
// year folded the way the stamp folds it, for the scene rule (media/dvrecordings.h) to cut at.
// The reader is the caller's and must stay open while the function is used; one thread.

#include "media/dvreader.h"
#include "media/dvrecordings.h"

namespace marvane {

DvFrameDate shownFrameDates(DvReader &reader);

} // namespace marvane
