// Tmain: the subtitles-only command.

#include "ui/mainwindow.h"

#include <stdexcept>

#include "ui/joblistview.h"
#include "ui/prompts.h"
#include "ui/subtitledialog.h"

namespace marvane::ui {

void Tmain::creattitle_btnClick()
{
    Tsubtitle dialog(
        m_env.settingsPath, m_env.language, m_scaleFactor,
        [this](int kind) { generateSubtitles(kind); }, this,
        [this](const QString &t) { m_env.prompts->message(this, t); });
    dialog.exec();
    // Back to the row that was current, as a fresh selection.
    m_jobs.setPreviewMark(JobList::kNoPreview);
    lvFilesClick();
}

void Tmain::generateSubtitles(int kind)
{
    Q_UNUSED(kind);
    // Until the subtitle writers are linked in, say so instead of claiming success.
    throw std::runtime_error("Subtitle files cannot be written by this build yet");
}

} // namespace marvane::ui
