#pragma once
// The main window's message table: captions, hints and messages by id, in three language slots.

#include "i18n/messages.h"

namespace marvane::ui {

// A fresh copy of the built-in table; the window keeps its own so a language pack can replace
// texts in it.
MessageTable mainWindowTexts();

} // namespace marvane::ui
