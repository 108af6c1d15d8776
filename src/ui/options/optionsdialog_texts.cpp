/*
 * Builds the table of texts for the options window, keyed by id, with up to three languages for
 * each entry. Most ids join a control's name and the property the text belongs to, such as
 * Caption, Hint or Items; a few, such as SchemeNotIni, name a message instead. The table is put
 * together in three steps: the literal list, then the messages shared with the settings store,
 * then the time formats as one joined text. The small helpers t() and same() keep the literal list
 * short by filling the language slots in a fixed order.
 */
#include "ui/options/optionsdialog_texts.h"

#include "settings/optionwindowtexts.h"
#include "settings/timeformats.h"

namespace marvane::ui {

namespace {

// Fills the first two slots, Simplified Chinese and English, and leaves the third, Traditional
// Chinese, empty. An entry with its own Traditional wording has to build a Text3 directly, as
// chkKeepRecordingDate.Caption and chkSoftTimeTrack.Caption do. Both arguments are read as UTF-8,
// so this source file must be saved and compiled in that encoding or the Chinese texts come out
// garbled.
Text3 t(const char *zhCN, const char *en)
{
    return Text3{QString::fromUtf8(zhCN), QString::fromUtf8(en), {}};
}

// Texts that stay the same in every language (format names, "?").
Text3 same(const char *text)
{
    // Puts one text into both the Chinese and the English slot. The third slot stays empty here
    // too, since this goes through t().
    return t(text, text);
}

} // namespace

// Each call builds a new table from scratch and shares nothing with earlier results, so it is
// better called once and kept than called for each lookup. The ids are the link to the code that
// asks for a text: onLoadSchemeClicked(), for example, shows "SchemeNotIni" by that exact
// spelling. Renaming an id here without changing its users breaks the link, and the compiler
// cannot notice, because ids are plain strings.
MessageTable optionsDialogTexts()
{
    MessageTable table{
        {"Toption_frm.Caption", t("参数设置", "Setting")},
        {"sCheckBox4.Caption",
         t("只转格式不嵌入时间", "No subtitles. Video format conversion only.")},
        {"Image2.Hint", t("效果预览", "Effect preview")},
        {"GroupBox6.Caption", t("时间格式：(可照以下例子自己随意编辑并在这里输入)",
                                "Time stamp formats: (Customizable)")},
        {"sSpeedButton1.Caption", same("?")},
        // Stamp pages.
        {"sTabSheet3.Caption", t("字体基本设置", "Basic set")},
        {"LabelFont.Caption", t("字  体:", "Font:")},
        {"LabelSize.Caption", t("字   号:", "Size:")},
        {"PDJXPCheckBox1.Caption", t("粗体", "Bold")},
        {"PDJXPCheckBox4.Caption", t("斜体", "Italic")},
        {"LabelColor.Caption", t("颜  色：", "Color:")},
        {"LabelAlpha.Caption", t("透明度", "Transparency:")},
        {"LabelLocation.Caption", t("位  置:", "Location:")},
        {"sCheckBox1.Caption", t("带背景(底色)", "Background")},
        {"sColorSelect1.Caption", t("底色", "Color")},
        {"sTabSheet4.Caption", t("描边设置", "Outline")},
        {"PDJXPCheckBox3.Caption", t("描边", "Stroke")},
        {"LabelOutlineColor.Caption", t("颜色", "Color")},
        {"LabelOutlineAlpha.Caption", t("透明度", "Transparency")},
        {"LabelOutlineSize.Caption", t("描边大小", "Size")},
        {"LabelOutlineSpread.Caption", t("扩展(影响描边虚化程度)", "Expand")},
        {"sTabSheet5.Caption", t("阴影设置", "Shadow")},
        {"PDJXPCheckBox2.Caption", t("阴影", "Shadow")},
        {"LabelShadowColor.Caption", t("颜色", "Color")},
        {"LabelShadowAlpha.Caption", t("透明度", "Transparency")},
        {"LabelShadowSize.Caption", t("虚化大小", "Expand size")},
        {"LabelShadowDistance.Caption", t("阴影距离", "Distance")},
        {"LabelShadowAngle.Caption", t("阴影角度", "Angle")},
        {"sTabSheet6.Caption", t("文字其他", "Word other")},
        {"LabelLineSpacing.Caption", t("行间距：", "Line spacing")},
        {"LabelWidthRatio.Caption", t("字宽比例：", "Word width ratio")},
        {"LabelHeightRatio.Caption", t("字高比例：", "height ratio")},
        {"LabelRatio1.Caption", same("1:")},
        {"LabelRatio2.Caption", same("1:")},
        {"LabelWordSpacing.Caption", t("字间距：", "Word spacing")},
        {"sTabSheet8.Caption", t("其它", "Other")},
        {"LabelPreviewBack.Caption", t("上方预览窗口：", "Above the preview window")},
        {"RadioButton1.Caption", t("图片背景", "Picture Background")},
        {"RadioButton2.Caption", t("单色背景", "Color Background")},
        {"RadioButton3.Caption", t("透明背景", "Transparent background")},
        // Output pages.
        {"sTabSheet1.Caption", t("输出格式", "Output format")},
        {"Radio_DVAVI.Caption",
         t("AVI（仅适合DV带采集的原始AVI文件）", "AVI (Only for original AVI files from DV tape)")},
        {"radio_vcd.Caption", same("MPEG1(VCD)")},
        {"Radio_flv.Caption", same("FLV")},
        {"Radio_flv.Hint", same("FLV(avc mp3)")},
        {"Radio_wmv.Caption", same("WMV")},
        {"Radio_wmv.Hint", same("WMV(wmv2 wmav2)")},
        {"radio_MP4_h264.Caption", same("MP4 (avc)")},
        {"radio_MP4_h264.Hint", same("MP4 (avc aac)")},
        {"radio_ts.Caption", same("M2TS")},
        {"radio_ts.Hint", same("M2TS(avc ac3)")},
        {"Radio_avimpeg4.Caption", same("AVI(mpeg4)")},
        {"Radio_avimpeg4.Hint", same("AVI(mpeg4 ac3)")},
        {"Radio_AVIH264.Caption", same("AVI(h264)")},
        {"Radio_AVIH264.Hint", same("AVI(h264 adpcm)")},
        {"radio_svcd.Caption", same("MPEG2(SVCD)")},
        {"radio_dvd.Caption", same("MPEG2(DVD)")},
        {"Radio_MOV.Caption", same("MOV(avc)")},
        {"Radio_MOV.Hint", same("MOV(avc aac)")},
        {"radio_mp4_mpeg4.Caption", same("MP4(mpeg4)")},
        {"radio_mp4_mpeg4.Hint", same("MP4(mpeg4 aac)")},
        {"radio_webm.Caption", same("Webm(google)")},
        {"radio_webm.Hint", same("Webm可使用较高压缩率而保持高清晰度，但生成较慢。")},
        {"RzGroupBox1.Caption", t("输出画面比例：", "Aspect Ratio")},
        {"aspac_auto.Caption", t("自动", "Automatic")},
        {"aspac_43.Caption", same("4:3")},
        {"aspac_169.Caption", same("16:9")},
        {"RzGroupBox3.Caption", t("制式：", "Format:")},
        {"radio_pal.Caption", same("PAL")},
        {"radio_ntsc.Caption", same("NTSC")},
        {"RzGroupBox2.Caption", t("线程", "Work threads")},
        {"RzGroupBox2.Hint", t("如果视频处理过程会出错，请降低线程数。",
                               "If error occurs when video processing,Please reduce the number "
                               "of threads.")},
        {"sTabSheet7.Caption", t("画面旋转", "Video rotation")},
        {"sRadioButton2.Caption", t("无需旋转（正常横拍情况）", "Without rotation")},
        {"sRadioButton3.Caption", t("顺时针转90度", "90 degrees clockwise")},
        {"sRadioButton4.Caption", t("顺时针转270度", "270 degrees clockwise")},
        {"sRadioButton1.Caption", t("顺时针转180度", "180 degrees clockwise")},
        {"sTabSheet2.Caption", t("其它", "Other")},
        {"timstamp_check.Caption", t("Copy timestamp 参数", "Copy timestamp")},
        {"chkRemoveAudio.Caption", t("去掉声音", "Remove audio")},
        {"chkKeepRecordingDate.Caption",
         Text3{QStringLiteral("保留录制日期（文件的创建时间和修改时间）"),
               QStringLiteral("Keep the recording date (creation and file time of the output)"),
               QStringLiteral("保留錄製日期（檔案的建立時間和修改時間）")}},
        {"chkSoftTimeTrack.Caption",
         Text3{QStringLiteral("时间字幕轨（MP4、MOV 内嵌，其它格式在输出旁另存字幕文件）"),
               QStringLiteral("Time as a subtitle track (inside MP4 and MOV, else a subtitle "
                              "file beside the output)"),
               QStringLiteral("時間字幕軌（MP4、MOV 內嵌，其它格式在輸出旁另存字幕檔）")}},
        {"sCheckBox3.Caption", t("只嵌入前（秒）", "Embed only the head(seconds)")},
        {"sGroupBox1.Caption",
         t("视频压缩率：（相对原视频）", "Video Compression ratio: (relative to the input file)")},
        {"RadioGroup1.Hint", t("倍数越高，文件越小，画面可能越不清晰。",
                               "The higher the setting the smaller the target file")},
        {"RadioGroup1.Items", t("相同\n1  倍\n2  倍\n3  倍\n4  倍\n5  倍\n6  倍\n8  倍",
                                "Same\nx  1  \nx  2\nx  3\nx  4\nx  5\nx  6\nx  8")},
        {"Custom_bitrate.Caption", t("自定义比特率(Kbps)：", "Custom bit rate(Kbps):")},
        {"Custom_bitrate.Hint", t("不要随便勾选此项，除非您真的明白它是什么意思",
                                  "Do not check this unless you really understand what it means")},
        {"sSpinEdit4.Hint", t("不要随便勾选此项，除非您真的明白它是什么意思",
                              "Do not check this unless you really understand what it means")},
        {"manu_frame.Caption", same("自定义帧率")},
        // Output folder and buttons.
        {"GroupBox4.Caption", t("保存目录：", "Save path")},
        {"brower_btn.Caption", t("重新指定", "Browse")},
        {"sCheckBox2.Caption", t("覆盖重名文件", "Overwrite the file with same name.")},
        {"sCheckBox6.Caption", t("以录制时间命名文件", "Name the file by time")},
        {"sCheckBox5.Caption", t("按源目录结构输出", "Create Folder as source path structure ")},
        {"sCheckBox5.Hint", t("按源目录结构输出", "Output as source path structure ")},
        {"save_btn.Caption", t("保存本方案", "Save scheme")},
        {"load_btn.Caption", t("载入老方案", "Load scheme")},
        {"default_btn.Caption", t("保存", "Save")},
        // Texts this program adds: a scheme file that holds no settings, the help that is missing.
        {"SchemeNotIni", t("这个文件不是方案文件，没有载入任何设置。",
                           "This file is not a scheme file; nothing was loaded.")},
        {"HelpMissing", t("找不到帮助文件：", "The help file was not found: ")},
    };
    // The numbered messages are shared with the settings store, which words its status texts
    // and refusals with them.
    const MessageTable shared = optionWindowTexts();
    // The shared table is held in a named variable while its entries are walked. Calling entries()
    // straight on the temporary result could leave the loop reading a destroyed table, should
    // entries() return a reference. The copy runs after the literal list, so an id should be kept
    // in only one of the two places to leave no doubt about which wording counts.
    for (const auto &[id, texts] : shared.entries())
        table.set(id, texts);
    // The offered time formats, one per line, so that a language pack can replace them too.
    table.set(QStringLiteral("ComboBox1.Items"),
              Text3{timeFormatList(LanguageSlot::SimplifiedChinese).join(QLatin1Char('\n')),
                    timeFormatList(LanguageSlot::English).join(QLatin1Char('\n')),
                    timeFormatList(LanguageSlot::TraditionalChinese).join(QLatin1Char('\n'))});
    // The time formats were joined with line breaks, so a reader can split them again at the same
    // character, and a single format must not contain one. Their three languages follow the slot
    // order used by t(): Simplified Chinese, English, Traditional Chinese. The table is returned
    // by value, so a caller can replace texts in it, from a language pack for instance, without
    // changing what the next call returns.
    return table;
}

} // namespace marvane::ui
