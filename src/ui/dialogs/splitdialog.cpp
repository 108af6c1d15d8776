/*
 * Builds the question shown before a split from a finished SplitPlan. The constructor does all the
 * work: it fills an introduction and a table with one row per recording, then adds the two
 * buttons. Nothing is written back to the plan; the answer leaves through QDialog's accepted or
 * rejected result.
 */
#include "ui/dialogs/splitdialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

extern "C" {
#include <libavutil/rational.h>
}

#include "base/nativename.h"
#include "media/fileentry.h"

namespace marvane::ui {

namespace {

// A recording without a time shows a dash. Otherwise the text is cut to 19 characters, the length
// of an ISO date and time down to the second, such as 2004-05-01T12:30:00.
QString dateText(const std::optional<LocalTime> &time)
{
    return time ? toIsoText(*time).left(19) : QStringLiteral("-");
}

} // namespace

SplitDialog::SplitDialog(const SplitPlan &plan, const QString &folder,
                         const SplitDialogTexts &texts, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SplitDialog"));
    setWindowTitle(texts.title);
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(texts.intro.arg(fileNameForDisplay(QFileInfo(plan.source).fileName()))
                                 .arg(plan.recordings.size())
                                 .arg(fileNameForDisplay(folder)),
                             this);
    intro->setObjectName(QStringLiteral("splitIntro"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *table = new QTableWidget(int(plan.recordings.size()), 4, this);
    table->setObjectName(QStringLiteral("splitRecordings"));
    table->setHorizontalHeaderLabels(texts.columns);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    const double rate = av_q2d(plan.frameRate);
    for (int i = 0; i < int(plan.recordings.size()); ++i) {
        const SplitRecording &r = plan.recordings[size_t(i)];
        // Half a second is added before the cast cuts off the fraction, which rounds to the
        // nearest second: 1490 frames at 25 per second are 59.6, then 60.1, then 60. A rate that
        // is not positive gives 0 instead of being divided by.
        const int64_t seconds = rate > 0 ? int64_t(double(r.frameCount) / rate + 0.5) : 0;
        const QStringList cells{QString::number(r.number), dateText(r.start), dateText(r.end),
                                durationText(seconds)};
        // The table takes ownership of the items, so nothing here deletes them.
        for (int c = 0; c < 4; ++c)
            table->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setMinimumWidth(460);
    layout->addWidget(table);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *split = buttons->addButton(texts.split, QDialogButtonBox::AcceptRole);
    split->setObjectName(QStringLiteral("splitButton"));
    split->setDefault(true);
    buttons->addButton(texts.cancel, QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("splitCancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace marvane::ui
