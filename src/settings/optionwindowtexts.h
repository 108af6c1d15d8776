#pragma once
// The message table of the options window (ids "1" to "10"). The settings store takes its status
// texts and its refusal from it; a loaded language pack may replace the table the caller passes.

#include "i18n/messages.h"

namespace marvane {

MessageTable optionWindowTexts();

} // namespace marvane
