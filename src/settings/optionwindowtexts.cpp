/*
 * Builds the options window's message table, giving each id a Simplified Chinese text, an English
 * text and an empty third slot. The table is built afresh on every call, so a caller may change
 * its own copy without touching anyone else's.
 */
#include "settings/optionwindowtexts.h"

namespace marvane {

// The Traditional Chinese slot is left empty: it falls back to Simplified Chinese until a
// language pack fills it.
MessageTable optionWindowTexts()
{
    // Ids are keys, not positions: there is no "5", so "6" is the fifth entry. The English texts
    // "2" and "4" end with a blank, which lets a value follow directly.
    return {
        {QStringLiteral("1"),
         {QStringLiteral("必须指定一个子目录"), QStringLiteral("Choose a subfolder."), {}}},
        {QStringLiteral("2"),
         {QStringLiteral("目标格式："), QStringLiteral("Output format: "), {}}},
        {QStringLiteral("3"),
         {QStringLiteral("选择一个视频输出目录"), QStringLiteral("Choose the output folder"), {}}},
        {QStringLiteral("4"),
         {QStringLiteral("  新文件存放目录："), QStringLiteral("Output folder: "), {}}},
        {QStringLiteral("6"),
         {QStringLiteral("输入文件尺寸与此方案不匹配"),
          QStringLiteral("The videos' frame size does not match this scheme."),
          {}}},
        {QStringLiteral("7"), {QStringLiteral("确认"), QStringLiteral("Confirm"), {}}},
        {QStringLiteral("8"),
         {QStringLiteral("方案文件已经存在，是否覆盖保存？"),
          QStringLiteral("The scheme file already exists. Replace it?"),
          {}}},
        {QStringLiteral("9"),
         {QStringLiteral("对此目录无写入权限，请另外指定其它目录。"),
          QStringLiteral("Marvane cannot write to this folder. Choose another one."),
          {}}},
        {QStringLiteral("10"),
         {QStringLiteral("时间格式设置不正确，请从选框中选一个，或在帮助文件中查看编写方法!"),
          QStringLiteral("The stamp format is not valid. Choose one from the list, or see the "
                         "manual for how to write one."),
          {}}},
    };
}

} // namespace marvane
