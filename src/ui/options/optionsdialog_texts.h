#pragma once
// The options window's language table: its captions, hints, list items and messages.

#include "i18n/messages.h"

namespace marvane::ui {

// Ids: messages by number ("1" ... "10"); captions as objectName + ".Caption", hints as
// objectName + ".Hint", lists as objectName + ".Items" (one entry per line).
MessageTable optionsDialogTexts();

} // namespace marvane::ui
