#pragma once
// The job list without its widgets: the entries in list order, the list-wide values and the list
// commands (append, delete with its selection rule, clear), and the texts the window shows for
// them. Used on the GUI thread (or the command line's main thread) only.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "i18n/messages.h"
#include "media/fileentry.h"

namespace marvane {

// Which hint the list view shows.
enum class ListHint { None, PlaySource, PlayTarget };

class JobList
{
public:
    static constexpr int kNoPreview = 999999;

    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    const FileEntry &at(int index) const { return m_entries.at(size_t(index)); }
    FileEntry &at(int index) { return m_entries.at(size_t(index)); }
    const std::vector<FileEntry> &entries() const { return m_entries; }
    std::vector<FileEntry> &entries() { return m_entries; }

    // Whether an entry has this path (compared without regard to case).
    bool contains(const QString &path) const;
    // Appends a complete entry; refused (false) when its path is already listed. Recomputes the
    // total.
    bool append(FileEntry entry);

    // Removes the entry at index and gives the row to select afterwards: the row that moved into
    // its place, the new last row when the last was removed, or none when the list is empty.
    // An index out of range changes nothing and gives none.
    std::optional<int> remove(int index);
    void clear();

    int64_t totalDurationUs() const { return m_totalDurationUs; }
    void recomputeTotal();

    // The entry of the latest selection event, or none.
    std::optional<int> currentIndex() const { return m_current; }
    void select(std::optional<int> index);
    int selectedNumber() const { return m_current ? *m_current + 1 : 0; }

    // The row whose file the preview shows; kNoPreview forces the next preview load.
    int previewMark() const { return m_previewMark; }
    void setPreviewMark(int row) { m_previewMark = row; }

    // False with fewer than two rows; else whether any row's resolution text differs from row 0's.
    bool hasDifferentResolutions() const;

    bool anyTargetPath() const;

    ListHint hint() const { return m_hint; }
    void setHint(ListHint hint) { m_hint = hint; }

    // Status-bar panel 2: "Amount:" N "Total duration:" hh:mm:ss (hours wrap at 24).
    QString countText(LanguageSlot slot) const;
    QString positionText(LanguageSlot slot) const;
    static QString emptyText(LanguageSlot slot);
    QString hintText(LanguageSlot slot) const;

private:
    std::vector<FileEntry> m_entries;
    int64_t m_totalDurationUs = 0;
    std::optional<int> m_current;
    int m_previewMark = kNoPreview;
    ListHint m_hint = ListHint::None;
};

} // namespace marvane
