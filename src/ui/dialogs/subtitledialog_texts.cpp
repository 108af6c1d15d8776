/*
 * Supplies the subtitle window's texts, keyed by the ids that SubtitleDialog asks for. The dialog
 * takes the table once, in its constructor, and looks texts up in its own member from then on. The
 * ids are plain strings, so the compiler does not notice when the two sides differ.
 */
#include "ui/dialogs/subtitledialog_texts.h"

namespace marvane::ui {

MessageTable subtitleDialogTexts()
{
    // An entry holds an id and its texts in Simplified Chinese, English and Traditional Chinese,
    // in that order; the page texts leave the third one empty. The number after Item and Page is
    // the combo index: Item3 and Page3 both describe SRT with a style file. Reordering one group
    // without the other would put the wrong explanation under a kind.
    return MessageTable{
        {"Tsubtitle.Caption", {"仅生成外挂字幕", "Write subtitles", "僅生成外掛字幕"}},
        {"creattitle_btn.Caption", {"开始生成字幕", "Write subtitles", "開始生成字幕"}},
        {"ID3", {"请稍等....", "Please wait...", "請稍等...."}},
        {"id2",
         {"字幕生成完毕，可在原始视频所在目录中找到字幕文件",
          "Done. The subtitle files are in the folders of the videos.",
          "字幕生成完畢，可在原始視頻所在目錄中找到字幕文件"}},
        {"sComboBox1.Item0", {".ASS字幕", ".ASS subtitles", ".ASS字幕"}},
        {"sComboBox1.Item1", {".SSA字幕", ".SSA subtitles", ".SSA字幕"}},
        {"sComboBox1.Item2", {".SRT字幕", ".SRT subtitles", ".SRT字幕"}},
        {"sComboBox1.Item3", {".SRT+.style 字幕", ".SRT+.style subtitles", ".SRT+.style 字幕"}},
        {"sComboBox1.Item4", {".lrc 字幕", ".lrc subtitles", ".lrc 字幕"}},
        {"sComboBox1.Item5", {".UTF 字幕", ".UTF subtitles", ".UTF 字幕"}},
        {"Notebook1.Page0",
         {"ASS 高级字幕：保留时间戳的字体、颜色、描边、阴影和位置，多数播放器都能显示。",
          "ASS (Advanced SubStation): keeps the stamp's font, colors, outline, shadow and "
          "position; most players show it.",
          {}}},
        {"Notebook1.Page1",
         {"SSA 字幕：较早的格式，保留字体、颜色和位置，适合老式播放器。",
          "SSA (SubStation Alpha): the older format with font, colors and position, for older "
          "players.",
          {}}},
        {"Notebook1.Page2",
         {"SRT 字幕：最通用的纯文本字幕，不带样式，几乎所有播放器和设备都支持。",
          "SRT: the most widely supported plain subtitles, without style; nearly every player "
          "and device reads them.",
          {}}},
        {"Notebook1.Page3",
         {"SRT 字幕加 .srt.style 样式文件：在 SRT 中写入字体和位置，由支持样式文件的播放器显示。",
          "SRT with a .srt.style companion: font and position are written into the SRT for "
          "players that read the style file.",
          {}}},
        {"Notebook1.Page4",
         {"LRC 字幕：歌词格式，每秒一行，适合音乐播放器。",
          "LRC: the lyrics format, one line per second, for music players.",
          {}}},
        {"Notebook1.Page5",
         {"UTF 字幕：内容为 SRT，扩展名为 .utf，供只认此扩展名的设备使用。",
          "UTF: SRT content under the .utf extension, for devices that look for that name.",
          {}}},
    };
}

} // namespace marvane::ui
