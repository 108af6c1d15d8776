#pragma once
// The question before a tape is split: the recordings it holds (start, end, length), each of
// which becomes a file of its own, and where they go. It shows what the split will write; the
// window does the splitting. GUI thread only.

#include <QDialog>
#include <QString>
#include <QStringList>

#include "jobs/dvsplit.h"

namespace marvane::ui {

struct SplitDialogTexts
{
    QString title;
    QString intro;       // %1 the tape's name, %2 how many recordings, %3 the folder
    QStringList columns; // number, start, end, length
    QString split;
    QString cancel;
};

class SplitDialog : public QDialog
{
    Q_OBJECT
public:
    SplitDialog(const SplitPlan &plan, const QString &folder, const SplitDialogTexts &texts,
                QWidget *parent = nullptr);
};

} // namespace marvane::ui
