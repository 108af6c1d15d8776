/*
 * Supplies the runner's user-visible words: a table of messages by id and language slot, and the
 * functions that turn a row's state and progress into the text of its list columns. The column
 * functions pick an id or a percentage from the row and look ids up in the one shared table. They
 * store nothing and read the row afresh at each call, so the text follows the language passed in.
 * The ids in the table must match the constants in namespace msg letter for letter, since nothing
 * but the string ties them together.
 */
#include "jobs/jobrunner_messages.h"

#include "jobs/jobrunner_progress.h"

namespace marvane {

const MessageTable &runnerMessages()
{
    // Built on the first call; C++ makes that initialization thread-safe, and the table is const
    // afterwards, so callers may hold the reference. Each entry lists its texts as Simplified
    // Chinese, English, Traditional Chinese, and {} leaves the third empty.
    static const MessageTable table{
        {QStringLiteral("5"), {QStringLiteral("已用："), QStringLiteral("Elapsed:"), {}}},
        {QStringLiteral("6"), {QStringLiteral("还需："), QStringLiteral("Remaining:"), {}}},
        {QStringLiteral("17"), {QStringLiteral("开始嵌入"), QStringLiteral("Start"), {}}},
        {QStringLiteral("21"), {QStringLiteral("分析..."), QStringLiteral("Analyzing..."), {}}},
        {QStringLiteral("23"), {QStringLiteral("暂停嵌入"), QStringLiteral("Pause"), {}}},
        {QStringLiteral("24"), {QStringLiteral("继续进行"), QStringLiteral("Resume"), {}}},
        {QStringLiteral("ID_8"), {QStringLiteral("稍等..."), QStringLiteral("Please wait..."), {}}},
        {QStringLiteral("ID_9"), {QStringLiteral("停止嵌入"), QStringLiteral("Stop"), {}}},
        {QStringLiteral("ID_10"),
         {QStringLiteral("嵌入工作结束."), QStringLiteral("All videos are done."), {}}},
        {QStringLiteral("ID_finished"), {QStringLiteral("完成"), QStringLiteral("Finished"), {}}},
        {QStringLiteral("ID_stop"), {QStringLiteral("手工停止"), QStringLiteral("Stopped"), {}}},
        {QStringLiteral("InfoError"), {QStringLiteral("出错"), QStringLiteral("Error"), {}}},
        {QStringLiteral("id_25"),
         {QStringLiteral("对输出文件夹没有写权限，请指定其它输出目录。"),
          QStringLiteral("Marvane cannot write to the output folder. Choose another output "
                         "folder."),
          {}}},
        {QStringLiteral("Error_Solution"),
         {QStringLiteral("如果问题一再出现，请把上面的出错信息和调试日志 Marvane2.log "
                         "(在数据文件夹中) 一起发给我们。"),
          QStringLiteral("If this keeps happening, please send us the error above together with "
                         "the debug log Marvane2.log from the data folder."),
          {}}},
        {QStringLiteral("Error_Solution2"),
         {QStringLiteral("本版本不生成 DV-AVI 输出；请选择其它输出格式。"),
          QStringLiteral("This edition does not produce DV-AVI output; please choose another "
                         "output format."),
          {}}},
        {QStringLiteral("stamp_outside"),
         {QStringLiteral("时间戳位于画面之外，未显示"),
          QStringLiteral("the stamp lies outside the picture and does not show"),
          QStringLiteral("時間戳位於畫面之外，未顯示")}},
        {QStringLiteral("time_track_title"),
         {QStringLiteral("拍摄时间"), QStringLiteral("Recording time"),
          QStringLiteral("拍攝時間")}},
        // %1 the format chosen, %2 the stream's codec, %3 the format that holds every stream.
        {QStringLiteral("copy_refused"),
         {QStringLiteral("%1 无法容纳此文件的 %2 流，请改用 %3"),
          QStringLiteral("%1 cannot hold the %2 stream of this file; choose %3"),
          QStringLiteral("%1 無法容納此檔案的 %2 串流，請改用 %3")}},
    };
    return table;
}

QString rowStateText(RowState state, TaskOutcome outcome, LanguageSlot language)
{
    const char *id = nullptr;
    // The outcome counts only for an ended row. Neither switch has a default, so a new state or
    // outcome needs its own case here, or id stays null.
    switch (state) {
    case RowState::None:
        return QString();
    case RowState::Running:
        id = msg::kRunning;
        break;
    case RowState::Ended:
        switch (outcome) {
        case TaskOutcome::Finished:
            id = msg::kFinished;
            break;
        case TaskOutcome::Failed:
            id = msg::kError;
            break;
        case TaskOutcome::Stopped:
            id = msg::kStopped;
            break;
        }
        break;
    }
    return runnerMessages().text(QLatin1String(id), language);
}

QString progressText(const FileEntry &entry, LanguageSlot language)
{
    // The order of the tests decides: analysis hides any earlier figure, and a finished row shows
    // 100% even if its last report fell short or its duration is unknown.
    if (entry.Analysing)
        return runnerMessages().text(QLatin1String(msg::kAnalysis), language);
    if (entry.hasEnded(TaskOutcome::Finished))
        return QStringLiteral("100%");
    // Failed and stopped rows also come here and keep their last share: 42500000 of 100000000
    // gives "42.50%". A reported 0 shows "0.00%", not an empty cell.
    if (entry.EncodedUs)
        return percentText(*entry.EncodedUs, entry.DurationUs);
    return QString();
}

QString rowStateText(const FileEntry &entry, LanguageSlot language)
{
    QString text = rowStateText(entry.State, entry.Outcome, language);
    // In English, a finished row with the stamp warning as its note reads "Finished: the stamp
    // lies outside the picture and does not show".
    if (!entry.StateNote.isEmpty())
        text += QStringLiteral(": ") + entry.StateNote;
    return text;
}

} // namespace marvane
