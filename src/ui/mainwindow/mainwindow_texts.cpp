/*
 * Builds, in one return statement, the texts that the main window looks up by id, with simplified
 * Chinese, English and traditional Chinese in that order. The table is data only: the code that
 * asks for a text fills in its marks or cuts it up. splitSelectedTape and onSplitFinished, for
 * example, put the tape's name for %1 and the reason for %2 into ID_split_failed, and
 * singleStartChanged joins ID_changedvvideotime1 and ID_changedvvideotime2 into one question. An
 * id or a mark changed here therefore has to change in the calling code too.
 */
#include "ui/mainwindow/mainwindow_texts.h"

namespace marvane::ui {

// Slots are told apart by position alone, so a text in the wrong place shows in the wrong
// language; {} in the third means the row has no traditional text of its own. Marks such as %1,
// #time# or #Timezone# must be the same in each filled slot of a row. ID_split_columns is one
// string cut at '|': "No.|Start|End|Length" gives four headings, and one more '|' would add a
// fifth. Rows with equal Chinese can differ in English, as "9" and "10" do, so they can't be
// merged.
MessageTable mainWindowTexts()
{
    // Ids of plain numbers and "ID_..." are the messages; "<objectName>.Caption" and ".Hint" are
    // the control texts.
    return MessageTable{
        {"1",
         {"为了保证字幕状态一致，每次仅处理相同设备拍摄的相同格式\n"
          "相同分辩率的视频,不同类型的视频请分多批次处理\n"
          "(参考列表上的分辨率这一项，把不同的分辨率文件从列表删掉)！",
          "For the stamp to sit in the same place on every video, add videos of one camera,\n"
          "one format and one resolution at a time.\n"
          "Remove the videos whose resolution differs (see the Resolution column).",
          {}}},
        {"2", {"片段数：", "Videos: ", "片段數："}},
        {"3", {"    总时长：", "    Total duration: ", "    總時長："}},
        {"9", {"请先选择一个视频！", "Select a video first.", "請先選擇一個視頻！"}},
        {"10", {"请先选择一个视频！", "Select the videos to remove first.", "請先選擇一個視頻！"}},
        {"11", {"确认", "Confirm", "確認"}},
        {"12",
         {"软件正在工作，真的要退出吗？", "Marvane is still working. Quit anyway?",
          "軟件正在工作，真的要退出嗎？"}},
        {"15", {"Marvane", "Marvane", "Marvane"}},
        {"16", {"请等待......", "Please wait...", "請等待......"}},
        {"17", {"开始嵌入", "Start", "開始嵌入"}},
        {"18", {"提示：", "Note", "提示："}},
        {"20",
         {"拖动滑块可以调整时间码位置！", "Drag the sliders to move the stamp.",
          "拖動滑塊可以調整時間碼位置！"}},
        {"23", {"暂停嵌入", "Pause", "暫停嵌入"}},
        {"24", {"继续进行", "Resume", "繼續進行"}},
        {"ID_2", {"提示：", "Note", "提示："}},
        {"ID_6", {"内部读出", "From the video", "內部讀出"}},
        {"ID_adding", {"正在添加：", "Adding:", "正在添加："}},
        {"ID_7", {"推测获得", "Estimated", "推測獲得"}},
        {"ID_8", {"稍等...", "Please wait...", "稍等..."}},
        {"ID_9", {"停止嵌入", "Stop", "停止嵌入"}},
        {"ID_11",
         {"未发现对应的MOI信息文件，无法取得准确时间(详见帮助文件)",
          "No .moi file was found beside the video, so its recording time is estimated.",
          {}}},
        {"ID_listhint",
         {"双击播放源视频文件", "Double-click to play the source video", "雙擊播放源視頻文件"}},
        {"ID_listhint2",
         {"双击播放转成的视频文件", "Double-click to play the stamped video",
          "雙擊播放轉成的視頻文件"}},
        {"ID_multselect",
         {"可以使用Ctrl 或 Shift 键 +鼠标一次选取多个文件",
          "Hold Ctrl or Shift while clicking to select several videos.",
          {}}},
        {"ID_TimeAdjust_hint",
         {"有的摄像设备把本地时间当成UTC时间写入文件，导致程序自动获取的时间是错的\n\n"
          "1、如果差1小时，可能是夏令时不协调引起。\n"
          "2、如果差 #Time_zone_value# 小时(时区差)，则是UTC时间写入不规范导致。\n"
          "3、如果您摄像机因掉电等原因时间是错的，那会统一错一定时间。\n\n"
          "以上问题，都可以用此项统一调整。",
          "Here you can correct recording times that are wrong, for all videos at once:\n\n"
          "1. Off by 1 hour: daylight saving time was not taken into account.\n"
          "2. Off by #Time_zone_value# hours (your time zone): the camera stored local time "
          "as UTC.\n"
          "3. Off by any other amount: the camera's clock was set wrong.\n",
          {}}},
        {"ID_23",
         {"您认为自动获取的时间  [#time#]  实际是：",
          "The recording time [#time#] is the:", "您認為自動獲取的時間  [#time#]  實際是："}},
        {"ID_24",
         {"　　因某些摄像器材标记时间不规范，如果与实际时间相差[#Timezone#]小时，请在软件左下角"
          "选项中手工批量调整。",
          "Some cameras store the recording time in a nonstandard way. If the times are off by "
          "[#Timezone#] hours, correct them all at once on the Fix times tab at the lower left.",
          {}}},
        {"ID_changedvvideotime1",
         {"警告：修改磁带机采集的AVI文件的时间，必须保证文件是按场景分割采集的，否则本视频中的其"
          "它场景时间会错，",
          "Change the time of a DV tape AVI only if it was captured as one file per scene: "
          "otherwise the other scenes in the file get wrong times.",
          {}}},
        {"ID_changedvvideotime2",
         {"（多次录制的段落采集成一个文件的不要修改），继续修改吗？",
          "Change the time anyway?",
          {}}},
        {"ID_stop", {"手工停止", "Stopped", "手工停止"}},
        {"InfoError", {"错误", "Error", "錯誤"}},
        {"ID_vanished",
         {"文件不存在或无法打开：",
          "The file is missing or cannot be opened: ", "文件不存在或無法打開："}},
        // The button of a message that the manual explains, and the manual that is not there.
        {"HelpButton", {"帮助", "Help", "幫助"}},
        {"HelpMissing", {"找不到帮助文件：", "The manual was not found: ", "找不到幫助文件："}},

        // Menus.
        {"TBItem1.Caption", {"文件", "File", "文件"}},
        {"TBItem7.Caption", {"退出", "Quit", "退出"}},
        {"SplitRecordings.Caption", {"按录制分割", "Split into recordings", "按錄製分割"}},
        // The split of a DV tape into its recordings.
        {"ID_split_title", {"按录制分割", "Split into recordings", "按錄製分割"}},
        {"ID_split_intro",
         {"%1 中有 %2 段录制。每段将复制为一个单独的文件，按开始时间命名，保存到 %3：",
          "%1 holds %2 recordings. Each is copied into a file of its own, named by its start, "
          "in %3:",
          "%1 中有 %2 段錄製。每段將複製為一個單獨的文件，按開始時間命名，保存到 %3："}},
        {"ID_split_columns",
         {"序号|开始|结束|长度", "No.|Start|End|Length", "序號|開始|結束|長度"}},
        {"ID_split_button", {"分割", "Split", "分割"}},
        {"ID_split_cancel", {"取消", "Cancel", "取消"}},
        {"ID_split_progress", {"正在分割 %1 ...", "Splitting %1...", "正在分割 %1 ..."}},
        {"ID_split_not_dv",
         {"请先选择一个 DV 磁带文件：只有 DV 帧带有各自的拍摄日期。",
          "Select a DV tape first: only DV frames carry the date they were recorded.",
          "請先選擇一個 DV 磁帶文件：只有 DV 幀帶有各自的拍攝日期。"}},
        {"ID_split_failed", {"无法分割 %1：%2", "%1 could not be split: %2", "無法分割 %1：%2"}},
        {"N99.Caption", {"语言", "Language", "語言"}},
        {"TBItem2.Caption", {"帮帮我", "Help", "幫幫我"}},
        {"TBItem3.Caption", {"帮助文件", "Manual", "幫助文件"}},
        {"tbitem6.Caption", {"访问网站", "Website", "訪問網站"}},
        {"TBItem5.Caption", {"软件升级", "Check for updates", "軟件升級"}},
        {"TBItem4.Caption",
         {"自动检测新版本", "Check for updates automatically", "自動檢測新版本"}},
        {"TBItem9.Caption", {"关于我们", "About Marvane", "關於我們"}},
        {"N2.Caption", {"皮肤", "Skins", "皮膚"}},

        // Where a row's recording time came from: the time-source cell's tooltip.
        {"ID_sources",
         {"拍摄时间的来源：", "Where the recording time came from:", "拍攝時間的來源："}},
        {"ID_sources_conflict",
         {"警告：%1 与 %2 相差 %3", "Warning: %1 and %2 are %3 apart", "警告：%1 與 %2 相差 %3"}},
        {"ID_source_chosen", {"← 采用", "← used", "← 採用"}},
        {"ID_source_dst", {"夏令时", "daylight saving time", "夏令時"}},
        {"ID_source_mdpm", {"AVCHD 录像记录", "AVCHD stream data", "AVCHD 錄像記錄"}},
        {"ID_source_moi", {".moi 文件", ".moi file", ".moi 檔案"}},
        {"ID_source_modd", {".modd 文件", ".modd file", ".modd 檔案"}},
        {"ID_source_quicktime_creationdate",
         {"手机创建日期标签", "Phone creation date tag", "手機建立日期標籤"}},
        {"ID_source_xavc_xml", {"索尼 M01.XML 文件", "Sony M01.XML file", "索尼 M01.XML 檔案"}},
        {"ID_source_dji_srt", {"大疆逐帧字幕", "DJI frame subtitles", "大疆逐幀字幕"}},
        {"ID_source_file_name", {"文件名", "File name", "檔案名稱"}},
        {"ID_source_mastered_date", {"母版日期标签", "Mastered date tag", "母版日期標籤"}},
        {"ID_source_encoded_date", {"编码日期标签", "Encoded date tag", "編碼日期標籤"}},
        {"ID_source_tagged_date", {"标记日期标签", "Tagged date tag", "標記日期標籤"}},
        {"ID_source_recorded_date", {"录制日期标签", "Recorded date tag", "錄製日期標籤"}},
        {"ID_source_file_time", {"文件修改时间", "File modification time", "檔案修改時間"}},

        // Buttons and panels.
        {"add_btn.Caption", {"添加视频", "Add videos", "添加視頻"}},
        {"sSpeedButton2.Caption", {"添加视频", "Add videos", "添加視頻"}},
        {"del_btn.Caption", {"删除视频", "Remove", "刪除視頻"}},
        {"clear_btn.Caption", {"清空视频", "Clear list", "清空視頻"}},
        {"stop_btn.Caption", {"停止嵌入", "Stop", "停止嵌入"}},
        {"creattitle_btn.Caption", {"仅生成字幕", "Write subtitles", "僅生成字幕"}},
        {"option_btn.Caption", {"参数设置", "Settings", "參數設置"}},
        {"output_btn.Caption", {"输出目录", "Output folder", "輸出目錄"}},
        {"output_btn.Hint", {"打开视频输出目录", "Open the output folder", "打開視頻輸出目錄"}},
        {"waitpanel.Caption", {"请等待......", "Please wait...", "請等待......"}},
        {"checkbox1.Caption",
         {"任务结束后自动关机(适合夜间无人值守时)",
          "Shut down the computer when all videos are done",
          "任務結束後自動關機(適合夜間無人值守時)"}},
        {"barx.Hint", {"调节时间戳横向位置", "Move the stamp left or right", "調節時間戳橫向位置"}},
        {"bary.Hint", {"调节时间戳纵向位置", "Move the stamp up or down", "調節時間戳縱向位置"}},
        {"trcPreview.Hint", {"进度条", "Position in the video", "進度條"}},

        // Time correction page.
        {"sTabSheet2.Caption", {"主选项", "Start or end", "主選項"}},
        {"sTabSheet1.Caption", {"手工调整", "Fix times", "手工調整"}},
        {"sRadioButton1.Caption", {"录像开始时时间", "Start of the recording", "錄像開始時時間"}},
        {"sRadioButton2.Caption", {"录像结束时时间", "End of the recording", "錄像結束時時間"}},
        {"AUTO_delay.Caption", {"全部增减", "Shift all by", "全部增減"}},
        {"sLabel2.Caption", {"时", "h", "時"}},
        {"sLabel3.Caption", {"分", "min", "分"}},
        {"sLabel4.Caption", {"秒", "s", "秒"}},
        {"sLabel5.Caption", {"单个文件开始时间：", "Start of this video:", "單個文件開始時間："}},
        {"Label2.Caption", {"修正录像时间：", "Fix recording times:", "修正錄像時間："}},

        // The job list's columns.
        {"lvFiles.Column0", {"序号", "No.", "序號"}},
        {"lvFiles.Column1", {"视频文件", "Video", "視頻文件"}},
        {"lvFiles.Column2", {"分辨率", "Resolution", "分辨率"}},
        {"lvFiles.Column3", {"时间获取", "Time source", "時間獲取"}},
        {"lvFiles.Column4", {"录像时间", "Recording time", "錄像時間"}},
        {"lvFiles.Column5", {"时长", "Duration", "時長"}},
        {"lvFiles.Column6", {"进度", "Progress", "進度"}},
        {"lvFiles.Column7", {"状态", "Status", "状态"}},
    };
}

} // namespace marvane::ui
