/*
 * Keeps the entries of a batch in list order together with the values that must follow them: total
 * duration, selected row, preview mark and hint. Appending, removing and clearing bring the total
 * up to date themselves, whereas code that changes a duration through the mutable accessors has to
 * call recomputeTotal afterwards. The status texts are put together from these values and the
 * message table.
 */
#include "batch/joblist.h"

#include "batch/batch_messages.h"

namespace marvane {

bool JobList::contains(const QString &path) const
{
    for (const FileEntry &e : m_entries)
        if (e.SourcePath.compare(path, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool JobList::append(FileEntry entry)
{
    if (contains(entry.SourcePath))
        return false;
    m_entries.push_back(std::move(entry));
    recomputeTotal();
    return true;
}

std::optional<int> JobList::remove(int index)
{
    // Set before the range check, so the next preview load is forced even when the index is
    // refused.
    m_previewMark = kNoPreview;
    if (index < 0 || index >= size())
        return std::nullopt;
    m_entries.erase(m_entries.begin() + index);
    // Rows after the removed one have shifted, so the old selection is dropped; the returned row
    // is not selected here, which leaves that step to the caller.
    m_current.reset();
    recomputeTotal();
    if (m_entries.empty()) {
        m_hint = ListHint::None;
        return std::nullopt;
    }
    m_hint = ListHint::PlaySource;
    // With five rows, removing row 1 gives 1, and removing row 4 gives min(4, 3) = 3.
    return std::min(index, size() - 1);
}

void JobList::clear()
{
    m_previewMark = kNoPreview;
    m_entries.clear();
    m_current.reset();
    m_totalDurationUs = 0;
    m_hint = ListHint::None;
}

void JobList::recomputeTotal()
{
    int64_t total = 0;
    for (const FileEntry &e : m_entries)
        total += e.DurationUs;
    m_totalDurationUs = total;
}

void JobList::select(std::optional<int> index)
{
    // An index outside the list is turned into no selection, which selectedNumber reports as 0.
    if (index && (*index < 0 || *index >= size()))
        index.reset();
    m_current = index;
}

bool JobList::hasDifferentResolutions() const
{
    if (m_entries.size() < 2)
        return false;
    for (const FileEntry &e : m_entries)
        if (e.ResolutionText != m_entries.front().ResolutionText)
            return true;
    return false;
}

bool JobList::anyTargetPath() const
{
    for (const FileEntry &e : m_entries)
        if (!e.TargetPath.isEmpty())
            return true;
    return false;
}

QString JobList::countText(LanguageSlot slot) const
{
    const MessageTable &t = mediaMessages();
    return t.text(QLatin1String(msg::kAmount), slot) + QString::number(size())
           + t.text(QLatin1String(msg::kTotalDuration), slot)
           + timeOfDayText(m_totalDurationUs / kUsPerSecond);
}

QString JobList::positionText(LanguageSlot slot) const
{
    const MessageTable &t = mediaMessages();
    // With row 1 of five selected the count part reads "2/5", and with no selection "0/5".
    return t.text(QLatin1String(msg::kAmount), slot) + QString::number(selectedNumber())
           + QLatin1Char('/') + QString::number(size())
           + t.text(QLatin1String(msg::kTotalDuration), slot)
           + timeOfDayText(m_totalDurationUs / kUsPerSecond);
}

QString JobList::emptyText(LanguageSlot slot)
{
    const MessageTable &t = mediaMessages();
    return t.text(QLatin1String(msg::kAmount), slot) + QLatin1String("0")
           + t.text(QLatin1String(msg::kTotalDuration), slot) + QLatin1String("00:00:00");
}

QString JobList::hintText(LanguageSlot slot) const
{
    switch (m_hint) {
    case ListHint::PlaySource:
        return mediaMessages().text(QLatin1String(msg::kListHintSource), slot);
    case ListHint::PlayTarget:
        return mediaMessages().text(QLatin1String(msg::kListHintTarget), slot);
    case ListHint::None:
        break;
    }
    return {};
}

} // namespace marvane
