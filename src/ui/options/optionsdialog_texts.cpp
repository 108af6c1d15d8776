/*
 * Builds the table of texts for the options window, in which an id such as "aspac_43.Caption"
 * leads to a Text3 holding Simplified Chinese, English and Traditional Chinese, in that order. The
 * helpers t, t3 and same turn UTF-8 literals into such triples, and optionsDialogTexts lists the
 * window's own entries with them. It then adds the messages of optionWindowTexts and, last, the
 * time formats of timeFormatList, joined into one text per language. The functions keep no state
 * of their own, so each call puts the table together anew.
 */
#include "ui/options/optionsdialog_texts.h"

#include "settings/optionwindowtexts.h"
#include "settings/timeformats.h"

namespace marvane::ui {

namespace {

// Makes an entry in two languages and leaves the third member, Traditional Chinese, an empty
// QString: t("粗体", "Bold") gives 粗体, Bold and an empty text. Chinese comes first and English
// second. Both parameters have the same type, so a swapped pair still compiles and puts each text
// in the other language's place.
Text3 t(const char *zhCN, const char *en)
{
    // fromUtf8 decodes the bytes as UTF-8 whatever the system locale is, so the literals must
    // reach the program in that encoding. In another one the Chinese texts would come out garbled,
    // while plain ASCII entries such as "FLV" would still look right and hide the mistake.
    return Text3{QString::fromUtf8(zhCN), QString::fromUtf8(en), {}};
}

// Makes an entry with its own Traditional Chinese wording, as radio_mkv_original.Caption has with
// 原始画面 beside 原始畫面. The Traditional text comes last, after the English one, because the arguments
// follow the order of the members of Text3.
Text3 t3(const char *zhCN, const char *en, const char *zhTW)
{
    // Each text is decoded on its own and none is derived from another, so a change to the
    // Simplified wording has to be carried over to the Traditional one by hand.
    return Text3{QString::fromUtf8(zhCN), QString::fromUtf8(en), QString::fromUtf8(zhTW)};
}

// Texts that stay the same in every language ("?", "4:3", TV standards).
Text3 same(const char *text)
{
    // One literal fills both the Simplified Chinese and the English member, so same("4:3") gives
    // 4:3 twice. The Traditional Chinese member stays empty here too, since the work is done by t.
    return t(text, text);
}

} // namespace

// The table is filled in three steps: the literal entries, the shared messages, then
// ComboBox1.Items. An id ties a text to its control by name, so renaming a control means renaming
// its ids here as well; the compiler cannot notice a mismatch between two strings. Equal wording
// does not make entries one: sTabSheet2.Caption and sTabSheet8.Caption both read "Other" but are
// separate ids, which a language pack can word differently. Custom_bitrate.Hint and
// sSpinEdit4.Hint likewise repeat one hint, so an edit to one needs the same edit to the other.
MessageTable optionsDialogTexts()
{
    MessageTable table{
        {"Toption_frm.Caption", t("参数设置", "Settings")},
        {"sCheckBox4.Caption", t("只转格式不嵌入时间", "Convert only, without a stamp")},
        {"Image2.Hint", t("效果预览", "Preview")},
        {"GroupBox6.Caption", t("时间格式：(可照以下例子自己随意编辑并在这里输入)",
                                "Stamp format (choose one or type your own):")},
        {"sSpeedButton1.Caption", same("?")},
        // Stamp pages.
        {"sTabSheet3.Caption", t("字体基本设置", "Text")},
        {"LabelFont.Caption", t("字  体:", "Font:")},
        {"LabelSize.Caption", t("字   号:", "Size:")},
        {"PDJXPCheckBox1.Caption", t("粗体", "Bold")},
        {"PDJXPCheckBox4.Caption", t("斜体", "Italic")},
        {"LabelColor.Caption", t("颜  色：", "Color:")},
        {"LabelAlpha.Caption", t("透明度", "Transparency:")},
        {"LabelLocation.Caption", t("位  置:", "Position:")},
        {"sCheckBox1.Caption", t("带背景(底色)", "Background")},
        {"sColorSelect1.Caption", t("底色", "Background color")},
        {"sTabSheet4.Caption", t("描边设置", "Outline")},
        {"PDJXPCheckBox3.Caption", t("描边", "Outline")},
        {"LabelOutlineColor.Caption", t("颜色", "Color")},
        {"LabelOutlineAlpha.Caption", t("透明度", "Transparency")},
        {"LabelOutlineSize.Caption", t("描边大小", "Width")},
        {"LabelOutlineSpread.Caption", t("扩展(影响描边虚化程度)", "Softness")},
        {"sTabSheet5.Caption", t("阴影设置", "Shadow")},
        {"PDJXPCheckBox2.Caption", t("阴影", "Shadow")},
        {"LabelShadowColor.Caption", t("颜色", "Color")},
        {"LabelShadowAlpha.Caption", t("透明度", "Transparency")},
        {"LabelShadowSize.Caption", t("虚化大小", "Blur")},
        {"LabelShadowDistance.Caption", t("阴影距离", "Distance")},
        {"LabelShadowAngle.Caption", t("阴影角度", "Angle")},
        {"sTabSheet6.Caption", t("文字其他", "Spacing")},
        {"LabelLineSpacing.Caption", t("行间距：", "Line spacing:")},
        {"LabelWidthRatio.Caption", t("字宽比例：", "Character width:")},
        {"LabelHeightRatio.Caption", t("字高比例：", "Character height:")},
        {"LabelRatio1.Caption", same("1:")},
        {"LabelRatio2.Caption", same("1:")},
        {"LabelWordSpacing.Caption", t("字间距：", "Letter spacing:")},
        {"sTabSheet8.Caption", t("其它", "Other")},
        {"LabelPreviewBack.Caption", t("上方预览窗口：", "Preview background:")},
        {"RadioButton1.Caption", t("图片背景", "Picture")},
        {"RadioButton2.Caption", t("单色背景", "Solid color")},
        {"RadioButton3.Caption", t("透明背景", "Transparent")},
        // Output pages.
        {"sTabSheet1.Caption", t("输出格式", "Output format")},
        {"Radio_DVAVI.Caption",
         t("AVI（仅适合DV带采集的原始AVI文件）", "AVI (only for AVI files captured from DV tape)")},
        {"radio_vcd.Caption", t("MPEG1(VCD)", "MPEG-1 (VCD)")},
        {"Radio_flv.Caption", same("FLV")},
        {"Radio_flv.Hint", t("FLV(avc mp3)", "FLV (AVC, MP3)")},
        {"Radio_wmv.Caption", same("WMV")},
        {"Radio_wmv.Hint", t("WMV(wmv2 wmav2)", "WMV (WMV2, WMA2)")},
        {"radio_MP4_h264.Caption", t("MP4 (avc)", "MP4 (AVC)")},
        {"radio_MP4_h264.Hint", t("MP4 (avc aac)", "MP4 (AVC, AAC)")},
        {"radio_ts.Caption", same("M2TS")},
        {"radio_ts.Hint", t("M2TS(avc ac3)", "M2TS (AVC, AC-3)")},
        {"Radio_avimpeg4.Caption", t("AVI(mpeg4)", "AVI (MPEG-4)")},
        {"Radio_avimpeg4.Hint", t("AVI(mpeg4 ac3)", "AVI (MPEG-4, AC-3)")},
        {"Radio_AVIH264.Caption", t("AVI(h264)", "AVI (H.264)")},
        {"Radio_AVIH264.Hint", t("AVI(h264 adpcm)", "AVI (H.264, ADPCM)")},
        {"radio_svcd.Caption", t("MPEG2(SVCD)", "MPEG-2 (SVCD)")},
        {"radio_dvd.Caption", t("MPEG2(DVD)", "MPEG-2 (DVD)")},
        {"Radio_MOV.Caption", t("MOV(avc)", "MOV (AVC)")},
        {"Radio_MOV.Hint", t("MOV(avc aac)", "MOV (AVC, AAC)")},
        {"radio_mp4_mpeg4.Caption", t("MP4(mpeg4)", "MP4 (MPEG-4)")},
        {"radio_mp4_mpeg4.Hint", t("MP4(mpeg4 aac)", "MP4 (MPEG-4, AAC)")},
        {"radio_webm.Caption", t("Webm(google)", "WebM")},
        {"radio_webm.Hint",
         t("Webm可使用较高压缩率而保持高清晰度，但生成较慢。",
           "WebM keeps a sharp picture at high compression, but is slow to make.")},
        {"radio_mkv_original.Caption", t3("MKV(原始画面)", "MKV (original)", "MKV(原始畫面)")},
        {"radio_mkv_original.Hint",
         t3("原样复制画面和声音，加入拍摄时间字幕轨和章节",
            "The picture and sound copied untouched, with the recording time as a subtitle "
            "track and chapters",
            "原樣複製畫面和聲音，加入拍攝時間字幕軌和章節")},
        {"radio_mov_original.Caption", t3("MOV(原始画面)", "MOV (original)", "MOV(原始畫面)")},
        {"radio_mov_original.Hint",
         t3("原样复制画面和声音，加入拍摄时间字幕轨和章节",
            "The picture and sound copied untouched, with the recording time as a subtitle "
            "track and chapters",
            "原樣複製畫面和聲音，加入拍攝時間字幕軌和章節")},
        {"radio_mp4_original.Caption", t3("MP4(原始画面)", "MP4 (original)", "MP4(原始畫面)")},
        {"radio_mp4_original.Hint",
         t3("原样复制画面和声音，加入拍摄时间字幕轨和章节；DV 画面和 PCM 声音请用 MKV 或 MOV",
            "The picture and sound copied untouched, with the recording time as a subtitle "
            "track and chapters; for DV pictures or PCM sound choose MKV or MOV",
            "原樣複製畫面和聲音，加入拍攝時間字幕軌和章節；DV 畫面和 PCM 聲音請用 MKV 或 MOV")},
        {"label_original_note.Caption",
         t3("原始画面格式不烧录时间戳，“只嵌入前（秒）”也不适用",
            "An original format burns in no stamp, and \"Encode only the first\" does not apply",
            "原始畫面格式不燒錄時間戳，「只嵌入前（秒）」也不適用")},
        {"RzGroupBox1.Caption", t("输出画面比例：", "Aspect ratio")},
        {"aspac_auto.Caption", t("自动", "Automatic")},
        {"aspac_43.Caption", same("4:3")},
        {"aspac_169.Caption", same("16:9")},
        {"RzGroupBox3.Caption", t("制式：", "TV standard:")},
        {"radio_pal.Caption", same("PAL")},
        {"radio_ntsc.Caption", same("NTSC")},
        {"RzGroupBox2.Caption", t("线程", "Threads")},
        {"RzGroupBox2.Hint",
         t("如果视频处理过程会出错，请降低线程数。", "If encoding fails, try fewer threads.")},
        {"sTabSheet7.Caption", t("画面旋转", "Rotation")},
        {"sRadioButton2.Caption", t("无需旋转（正常横拍情况）", "No rotation")},
        {"sRadioButton3.Caption", t("顺时针转90度", "90 degrees clockwise")},
        {"sRadioButton4.Caption", t("顺时针转270度", "270 degrees clockwise")},
        {"sRadioButton1.Caption", t("顺时针转180度", "180 degrees clockwise")},
        {"sTabSheet2.Caption", t("其它", "Other")},
        {"timstamp_check.Caption", t("Copy timestamp 参数", "Keep the source's packet times")},
        {"chkRemoveAudio.Caption", t("去掉声音", "Remove audio")},
        {"chkKeepRecordingDate.Caption",
         Text3{QStringLiteral("保留录制日期（文件的创建时间和修改时间）"),
               QStringLiteral("Set the output's file time to the recording time"),
               QStringLiteral("保留錄製日期（檔案的建立時間和修改時間）")}},
        {"chkSoftTimeTrack.Caption",
         Text3{QStringLiteral("时间字幕轨（MP4、MOV 内嵌，其它格式在输出旁另存字幕文件）"),
               QStringLiteral("Also write the times as subtitles (a track in MP4 and MOV, a "
                              "file beside other outputs)"),
               QStringLiteral("時間字幕軌（MP4、MOV 內嵌，其它格式在輸出旁另存字幕檔）")}},
        {"sCheckBox3.Caption", t("只嵌入前（秒）", "Encode only the first (seconds):")},
        {"sGroupBox1.Caption",
         t("视频压缩率：（相对原视频）", "Compression (relative to the source):")},
        {"RadioGroup1.Hint", t("倍数越高，文件越小，画面可能越不清晰。",
                               "The higher the factor, the smaller the file and the softer the "
                               "picture.")},
        {"RadioGroup1.Items", t("相同\n1  倍\n2  倍\n3  倍\n4  倍\n5  倍\n6  倍\n8  倍",
                                "Same as source\n1x\n2x\n3x\n4x\n5x\n6x\n8x")},
        {"Custom_bitrate.Caption", t("自定义比特率(Kbps)：", "Custom bit rate (kbit/s):")},
        {"Custom_bitrate.Hint", t("不要随便勾选此项，除非您真的明白它是什么意思",
                                  "Leave this off unless you know what it does")},
        {"sSpinEdit4.Hint", t("不要随便勾选此项，除非您真的明白它是什么意思",
                              "Leave this off unless you know what it does")},
        {"manu_frame.Caption", t("自定义帧率", "Custom frame rate")},
        // Output folder and buttons.
        {"GroupBox4.Caption", t("保存目录：", "Output folder")},
        {"brower_btn.Caption", t("重新指定", "Browse...")},
        {"sCheckBox2.Caption", t("覆盖重名文件", "Overwrite files of the same name")},
        {"sCheckBox6.Caption", t("以录制时间命名文件", "Name files by recording time")},
        {"sCheckBox5.Caption", t("按源目录结构输出", "Keep the source folder structure")},
        {"lblNamePattern.Caption", t3("命名模式：", "Name pattern:", "命名模式：")},
        {"edtNamePattern.Hint",
         t3("按时间命名时使用的格式，与时间戳格式相同；{name} 代表源文件名。留空则为“yyyy.mm.dd "
            "hhmmss”。",
            "The format of names by time, as for the stamp; {name} stands for the source's "
            "name. Empty: \"yyyy.mm.dd hhmmss\".",
            "按時間命名時使用的格式，與時間戳格式相同；{name} 代表源文件名。留空則為「yyyy.mm.dd "
            "hhmmss」。")},
        {"NamePatternExample", t3("例如：%1", "Example: %1", "例如：%1")},
        {"sCheckBox5.Hint",
         t("按源目录结构输出", "Recreate the source folders inside the output folder")},
        {"save_btn.Caption", t("保存本方案", "Save scheme...")},
        {"load_btn.Caption", t("载入老方案", "Load scheme...")},
        {"default_btn.Caption", t("保存", "Save")},
        // Texts this program adds: a scheme file that holds no settings, the help that is missing.
        {"SchemeNotIni", t("这个文件不是方案文件，没有载入任何设置。",
                           "This file is not a scheme file; nothing was loaded.")},
        {"HelpMissing", t("找不到帮助文件：", "The manual was not found: ")},
    };
    // The numbered messages are shared with the settings store, which words its status texts
    // and refusals with them.
    const MessageTable shared = optionWindowTexts();
    // The shared table is held in a named local, which keeps it alive for the whole loop; looping
    // directly over optionWindowTexts().entries() could leave a reference into a temporary that is
    // already gone. The triples are taken over whole, under the ids they have in the settings
    // store, so a message is reworded there and not in the list above.
    for (const auto &[id, texts] : shared.entries())
        table.set(id, texts);
    // The offered time formats, one per line, so that a language pack can replace them too.
    table.set(QStringLiteral("ComboBox1.Items"),
              Text3{timeFormatList(LanguageSlot::SimplifiedChinese).join(QLatin1Char('\n')),
                    timeFormatList(LanguageSlot::English).join(QLatin1Char('\n')),
                    timeFormatList(LanguageSlot::TraditionalChinese).join(QLatin1Char('\n'))});
    // By now the format list is in as well. Its three texts are given in the member order of
    // Text3, and join puts a line break only between formats: two formats give one break and no
    // empty last line that would show up as a blank choice.
    return table;
}

} // namespace marvane::ui
