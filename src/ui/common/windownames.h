#pragma once
// The stored names of the windows: language packs name their sections after them and tests find
// the windows by them, so they stay as they were written when the packs were made.

#include <QString>

namespace marvane::ui::windowname {

inline constexpr QLatin1StringView kMain{"Tmain"};
inline constexpr QLatin1StringView kOptions{"Toption_frm"};
inline constexpr QLatin1StringView kSubtitle{"Tsubtitle"};
inline constexpr QLatin1StringView kShutdown{"Tshutdown_frm"};
inline constexpr QLatin1StringView kAbout{"Tabout_frm"};
inline constexpr QLatin1StringView kMessageDialog{"TMessageDialog"};
inline constexpr QLatin1StringView kNotice{"Tpop_form"};

} // namespace marvane::ui::windowname
