/*
 * Builds the options window's built-in messages: each id maps to three texts in the order
 * Simplified Chinese, English, Traditional Chinese. The table is made anew on each call and
 * returned by value, so replacing texts in one result leaves later calls unchanged.
 */
#include "settings/optionwindowtexts.h"

namespace marvane {

// The Traditional Chinese slot is left empty: it falls back to Simplified Chinese until a
// language pack fills it.
MessageTable optionWindowTexts()
{
    // Ids are text, not positions: "4" is followed by "6", so an entry must be found by its id and
    // not by counting. The spaces around the texts of "4" are part of the message.
    return {
        {QStringLiteral("1"),
         {QStringLiteral("必须指定一个子目录"),
          QStringLiteral("You must specify a subdirectory"),
          {}}},
        {QStringLiteral("2"), {QStringLiteral("目标格式："), QStringLiteral("Target:"), {}}},
        {QStringLiteral("3"),
         {QStringLiteral("选择一个视频输出目录"),
          QStringLiteral("Select a folder for output"),
          {}}},
        {QStringLiteral("4"),
         {QStringLiteral("  新文件存放目录："), QStringLiteral("Save path:  "), {}}},
        {QStringLiteral("6"),
         {QStringLiteral("输入文件尺寸与此方案不匹配"),
          QStringLiteral("Enter the file size does not match this scheme"),
          {}}},
        {QStringLiteral("7"), {QStringLiteral("确认"), QStringLiteral("Confirm"), {}}},
        {QStringLiteral("8"),
         {QStringLiteral("方案文件已经存在，是否覆盖保存？"),
          QStringLiteral("File already exists, overwrite?"),
          {}}},
        {QStringLiteral("9"),
         {QStringLiteral("对此目录无写入权限，请另外指定其它目录。"),
          QStringLiteral("No write access for this folder,please select a different directory."),
          {}}},
        {QStringLiteral("10"),
         {QStringLiteral("时间格式设置不正确，请从选框中选一个，或在帮助文件中查看编写方法!"),
          QStringLiteral("The time format is not set correctly. Please select one from the box "
                         "or view the writing method in the help file!"),
          {}}},
    };
}

} // namespace marvane
