/*
 * Holds the user-facing texts of the job list and the add operation in one table keyed by message
 * id. A row carries a Chinese text, an English text and an empty third slot. Some texts stand
 * alone, others are pieces that a caller joins with values, and some carry markers such as
 * [#time#] or #files#, which stay in the stored text for the code that shows it to replace.
 */
#include "batch/batch_messages.h"

namespace marvane {

// The keys are plain strings, so the compiler does not check that a constant in the msg namespace
// has a row: kAmount finds its text only because a row is keyed "2". Change a key and its constant
// together. ID_6 and ID_7 have rows but no constant there.
const MessageTable &mediaMessages()
{
    // JobList joins rows "2" and "3" directly to numbers, so their colons and spaces are part of
    // the layout: the English pieces for an empty list give "Videos: 0    Total duration:
    // 00:00:00". Without the leading spaces of "3" the count would run into the next label. As a
    // function-local static the table is built on the first call, and threads that arrive together
    // wait for that one construction.
    static const MessageTable table{
        {QStringLiteral("ID_6"),
         {QStringLiteral("内部读出"), QStringLiteral("From the video"), {}}},
        {QStringLiteral("ID_7"), {QStringLiteral("推测获得"), QStringLiteral("Estimated"), {}}},
        {QStringLiteral("ID_11"),
         {QStringLiteral("未发现对应的MOI信息文件，无法取得准确时间(详见帮助文件)"),
          QStringLiteral("No .moi file was found beside the video, so its recording time is "
                         "estimated."),
          {}}},
        {QStringLiteral("ID_24"),
         {QStringLiteral(
              "　　因某些摄像器材标记时间不规范，如果与实际时间相差[#Timezone#]小时，请在"
              "软件左下角选项中手工批量调整。"),
          QStringLiteral("Some cameras store the recording time in a nonstandard way. If the "
                         "times are off by [#Timezone#] hours, correct them all at once on the "
                         "Fix times tab at the lower left."),
          {}}},
        {QStringLiteral("ID_listhint"),
         {QStringLiteral("双击播放源视频文件"),
          QStringLiteral("Double-click to play the source video"),
          {}}},
        {QStringLiteral("ID_listhint2"),
         {QStringLiteral("双击播放转成的视频文件"),
          QStringLiteral("Double-click to play the stamped video"),
          {}}},
        {QStringLiteral("2"), {QStringLiteral("片段数："), QStringLiteral("Videos: "), {}}},
        {QStringLiteral("3"),
         {QStringLiteral("    总时长："), QStringLiteral("    Total duration: "), {}}},
        {QStringLiteral("1"),
         {QStringLiteral("为了保证字幕状态一致，每次仅处理相同设备拍摄的相同格式\n"
                         "相同分辩率的视频,不同类型的视频请分多批次处理\n"
                         "(参考列表上的分辨率这一项，把不同的分辨率文件从列表删掉)！"),
          QStringLiteral("For the stamp to sit in the same place on every video, add videos of "
                         "one camera,\none format and one resolution at a time.\n"
                         "Remove the videos whose resolution differs (see the Resolution "
                         "column)."),
          {}}},
        {QStringLiteral("10"),
         {QStringLiteral("请先选择一个视频！"),
          QStringLiteral("Select the videos to remove first."),
          {}}},
        {QStringLiteral("ID_multselect"),
         {QStringLiteral("可以使用Ctrl 或 Shift 键 +鼠标一次选取多个文件"),
          QStringLiteral("Hold Ctrl or Shift while clicking to select several videos."),
          {}}},
        {QStringLiteral("ID_2"), {QStringLiteral("提示："), QStringLiteral("Note"), {}}},
        {QStringLiteral("ID_23"),
         {QStringLiteral("您认为自动获取的时间  [#time#]  实际是："),
          QStringLiteral("The recording time [#time#] is the:"),
          {}}},
        // A recording date stored in a file that is no calendar date: the file still joins the
        // list with the next source's time, and the user learns which files once per batch.
        {QStringLiteral("ID_baddate"),
         {QStringLiteral("以下文件内记录的拍摄时间无效，已改用其它方式获取的时间：\n#files#"),
          QStringLiteral("These videos hold a recording date that is not a real date; their "
                         "recording time was taken from another source:\n#files#"),
          {}}},
        // Names that are no regular file are refused before they are opened: a FIFO would make
        // the add operation wait forever, a device would be read without end.
        {QStringLiteral("ID_notfile"),
         {QStringLiteral("以下项目不是普通文件（文件夹、设备或管道），未添加：\n#files#"),
          QStringLiteral("These are not ordinary files (a folder, a device or a pipe) and were "
                         "not added:\n#files#"),
          {}}},
        {QStringLiteral("ID_badduration"),
         {QStringLiteral("以下文件声明的时长远超文件大小所能容纳的长度，无法确定其时长，未添加：\n"
                         "#files#"),
          QStringLiteral("These videos claim a duration far longer than their size can hold, and "
                         "no other source gave a believable one; they were not added:\n#files#"),
          {}}},
    };
    // The reference stays good until static objects are destroyed at exit, so a caller may keep it
    // across several lookups, as JobList::countText does.
    return table;
}

} // namespace marvane
