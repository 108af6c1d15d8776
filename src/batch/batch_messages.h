#pragma once
// The texts of the job list and the add operation, by message id, in the three language slots.
// Read-only after first use; callable from any thread.

#include "i18n/messages.h"

namespace marvane {

const MessageTable &mediaMessages();

// Message ids used by the media core.
namespace msg {
inline constexpr char kMoiMissing[] = "ID_11";
inline constexpr char kTimeZoneHint[] = "ID_24";
inline constexpr char kListHintSource[] = "ID_listhint";
inline constexpr char kListHintTarget[] = "ID_listhint2";
inline constexpr char kAmount[] = "2";
inline constexpr char kTotalDuration[] = "3";
inline constexpr char kDifferentResolution[] = "1";
inline constexpr char kSelectToDelete[] = "10";
inline constexpr char kMultiSelectTip[] = "ID_multselect";
inline constexpr char kMessageTitle[] = "ID_2";
inline constexpr char kShouldTimeBe[] = "ID_23";
inline constexpr char kBadRecordingDate[] = "ID_baddate";
inline constexpr char kNotRegularFiles[] = "ID_notfile";
inline constexpr char kImplausibleDuration[] = "ID_badduration";
} // namespace msg

} // namespace marvane
