#pragma once
// The texts the job runner shows in the list, the status bar and its notices, by message id, in
// the three language slots. Read-only after first use; callable from any thread.

#include "i18n/messages.h"
#include "media/fileentry.h"

namespace marvane {

const MessageTable &runnerMessages();

// The text of a row's state column in a language; empty for RowState::None.
QString rowStateText(RowState state, TaskOutcome outcome, LanguageSlot language);
// The same with the note a finished task may carry (its warning) after it.
QString rowStateText(const FileEntry &entry, LanguageSlot language);

// The text of a row's progress column: "Analysis" while the run looks at its file, "100%" once
// finished, else the part its task encoded ("42.50%"), or nothing before the first report.
QString progressText(const FileEntry &entry, LanguageSlot language);

// Message ids used by the job runner.
namespace msg {
inline constexpr char kElapsed[] = "5";
inline constexpr char kRemaining[] = "6";
inline constexpr char kStartEmbedding[] = "17";
inline constexpr char kAnalysis[] = "21";
inline constexpr char kPause[] = "23";
inline constexpr char kResume[] = "24";
inline constexpr char kRunning[] = "ID_8";
inline constexpr char kStop[] = "ID_9";
inline constexpr char kJobFinished[] = "ID_10";
inline constexpr char kFinished[] = "ID_finished";
inline constexpr char kStopped[] = "ID_stop";
inline constexpr char kError[] = "InfoError";
inline constexpr char kNoWriteAccess[] = "id_25";
inline constexpr char kErrorSolution[] = "Error_Solution";
inline constexpr char kErrorSolution2[] = "Error_Solution2";
inline constexpr char kStampOutside[] = "stamp_outside";
inline constexpr char kTimeTrackTitle[] = "time_track_title";
inline constexpr char kCopyRefused[] = "copy_refused";
} // namespace msg

} // namespace marvane
