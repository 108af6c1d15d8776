#pragma once
// The subtitle window's message table.

#include "i18n/messages.h"

namespace marvane::ui {

MessageTable subtitleDialogTexts();

} // namespace marvane::ui
