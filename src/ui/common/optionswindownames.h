/*
 * Gives the code readable constants for the controls of the options window, grouped by the page or
 * group they sit on. A constant can be renamed freely, but its string is a key that others look
 * up, spelling and case included: kKeepPathCheck stands for the pack entry "sCheckBox5.Caption".
 * The digits in the strings follow neither the order of the pages nor the order here, and some
 * strings differ only in their prefix, so a name is best reached through its constant. The views
 * refer to string literals, which last as long as the program.
 */
#pragma once
// The stored names of the options window's controls: language packs key their captions and hints
// on them ("name.Caption") and tests find the controls by them, so they stay as they were written
// when the packs were made, however little they say.

#include <QString>

namespace marvane::ui::optionsname {

// Above and below the pages.
inline constexpr QLatin1StringView kConvertOnlyCheck{"sCheckBox4"};
inline constexpr QLatin1StringView kSampleFrame{"imgPreviewx"};
inline constexpr QLatin1StringView kSample{"Image2"};
inline constexpr QLatin1StringView kTimeFormatGroup{"GroupBox6"};
// The digits of a group and of the controls in it are unrelated: group 6 holds combo box 1 and
// speed button 1.
inline constexpr QLatin1StringView kTimeFormatCombo{"ComboBox1"};
inline constexpr QLatin1StringView kTimeFormatHelpButton{"sSpeedButton1"};
inline constexpr QLatin1StringView kSaveSchemeButton{"save_btn"};
inline constexpr QLatin1StringView kLoadSchemeButton{"load_btn"};
// The string and the constant say different things; the entries for this button are found under
// default_btn.
inline constexpr QLatin1StringView kDoneButton{"default_btn"};
// The lifetime timer of a pop-up notice carries the same object name, so the name tells timers
// apart only within one window.
inline constexpr QLatin1StringView kSampleTimer{"Timer1"};

// The stamp's pages.
inline constexpr QLatin1StringView kStampPages{"sPageControl2"};

// The sTabSheet numbers run across both sets of pages: the stamp has 3, 4, 5, 6 and 8, the output
// 1, 7 and 2. No number occurs twice, so the name alone identifies a page.
inline constexpr QLatin1StringView kBasicPage{"sTabSheet3"};
inline constexpr QLatin1StringView kFontLabel{"LabelFont"};
inline constexpr QLatin1StringView kFontCombo{"xfont"};
inline constexpr QLatin1StringView kFontSizeLabel{"LabelSize"};
// The SpinEdit numbers 1 to 11 are spread over three pages: this one has 1, 5, 9 and 10, the
// outline 6, 8 and 11, the shadow 2, 3, 4 and 7. A new control needs a number outside that range.
inline constexpr QLatin1StringView kFontSizeSpin{"SpinEdit1"};
// The PDJXPCheckBox series is shared with the next two pages: 1 is bold, 4 italic, 3 the outline
// and 2 the shadow.
inline constexpr QLatin1StringView kBoldCheck{"PDJXPCheckBox1"};
inline constexpr QLatin1StringView kItalicCheck{"PDJXPCheckBox4"};
inline constexpr QLatin1StringView kTextColorLabel{"LabelColor"};
inline constexpr QLatin1StringView kTextColorBox{"colorbox1"};
inline constexpr QLatin1StringView kTextOpacityLabel{"LabelAlpha"};
inline constexpr QLatin1StringView kTextOpacitySpin{"SpinEdit5"};
inline constexpr QLatin1StringView kPositionLabel{"LabelLocation"};
inline constexpr QLatin1StringView kStampXSpin{"SpinEdit9"};
inline constexpr QLatin1StringView kStampYSpin{"SpinEdit10"};
// The sCheckBox series crosses the whole window: 1 is here, 4 above the pages, 3 on an output
// page, and 2, 5 and 6 at the output folder.
inline constexpr QLatin1StringView kBoxCheck{"sCheckBox1"};
// This is the one colour control outside the colorbox series, whose numbers 1 to 4 go to text,
// outline, shadow and sample background.
inline constexpr QLatin1StringView kBoxColorBox{"sColorSelect1"};

inline constexpr QLatin1StringView kOutlinePage{"sTabSheet4"};
inline constexpr QLatin1StringView kOutlineCheck{"PDJXPCheckBox3"};
inline constexpr QLatin1StringView kOutlineColorLabel{"LabelOutlineColor"};
inline constexpr QLatin1StringView kOutlineColorBox{"colorbox2"};
inline constexpr QLatin1StringView kOutlineOpacityLabel{"LabelOutlineAlpha"};
inline constexpr QLatin1StringView kOutlineOpacitySpin{"SpinEdit6"};
inline constexpr QLatin1StringView kOutlineSizeLabel{"LabelOutlineSize"};
inline constexpr QLatin1StringView kOutlineSizeSpin{"SpinEdit8"};
inline constexpr QLatin1StringView kOutlineSpreadLabel{"LabelOutlineSpread"};
inline constexpr QLatin1StringView kOutlineSpreadSpin{"SpinEdit11"};

inline constexpr QLatin1StringView kShadowPage{"sTabSheet5"};
inline constexpr QLatin1StringView kShadowCheck{"PDJXPCheckBox2"};
inline constexpr QLatin1StringView kShadowColorLabel{"LabelShadowColor"};
inline constexpr QLatin1StringView kShadowColorBox{"colorbox3"};
inline constexpr QLatin1StringView kShadowOpacityLabel{"LabelShadowAlpha"};
inline constexpr QLatin1StringView kShadowOpacitySpin{"SpinEdit2"};
inline constexpr QLatin1StringView kShadowSizeLabel{"LabelShadowSize"};
inline constexpr QLatin1StringView kShadowSizeSpin{"SpinEdit3"};
inline constexpr QLatin1StringView kShadowDistanceLabel{"LabelShadowDistance"};
inline constexpr QLatin1StringView kShadowDistanceSpin{"SpinEdit4"};
inline constexpr QLatin1StringView kShadowAngleLabel{"LabelShadowAngle"};
inline constexpr QLatin1StringView kShadowAngleSpin{"SpinEdit7"};

inline constexpr QLatin1StringView kWordsPage{"sTabSheet6"};
inline constexpr QLatin1StringView kLineSpacingLabel{"LabelLineSpacing"};
// Not to be confused with SpinEdit5, the text opacity: the leading s makes it another control. The
// sSpinEdit numbers 1 to 4 belong to the output pages.
inline constexpr QLatin1StringView kLineSpacingSpin{"sSpinEdit5"};
inline constexpr QLatin1StringView kScaleWidthLabel{"LabelWidthRatio"};
inline constexpr QLatin1StringView kScaleWidthRatioLabel{"LabelRatio1"};
// A third spin box series with its own count, so RzSpinEdit1 and SpinEdit1, the font size, are
// different controls.
inline constexpr QLatin1StringView kScaleWidthSpin{"RzSpinEdit1"};
inline constexpr QLatin1StringView kScaleHeightLabel{"LabelHeightRatio"};
inline constexpr QLatin1StringView kScaleHeightRatioLabel{"LabelRatio2"};
inline constexpr QLatin1StringView kScaleHeightSpin{"RzSpinEdit2"};
inline constexpr QLatin1StringView kWordSpacingLabel{"LabelWordSpacing"};
inline constexpr QLatin1StringView kWordSpacingSpin{"sSpinEdit6"};

inline constexpr QLatin1StringView kSampleBackPage{"sTabSheet8"};
inline constexpr QLatin1StringView kSampleBackLabel{"LabelPreviewBack"};
// RadioButton1 to 3 choose the sample's background; sRadioButton1 to 3 with the leading s are
// rotations on an output page.
inline constexpr QLatin1StringView kBackPictureRadio{"RadioButton1"};
inline constexpr QLatin1StringView kBackColorRadio{"RadioButton2"};
inline constexpr QLatin1StringView kBackTransparentRadio{"RadioButton3"};
inline constexpr QLatin1StringView kSampleBackColorBox{"colorbox4"};

// The output's pages.
inline constexpr QLatin1StringView kOutputPages{"sPageControl1"};

inline constexpr QLatin1StringView kFormatPage{"sTabSheet1"};
// One button per output format, in the order of the output-format table.
inline constexpr QLatin1StringView kFormatButtons[]
    = {QLatin1StringView{"Radio_DVAVI"},        QLatin1StringView{"radio_vcd"},
       QLatin1StringView{"radio_svcd"},         QLatin1StringView{"radio_dvd"},
       QLatin1StringView{"Radio_wmv"},          QLatin1StringView{"Radio_flv"},
       QLatin1StringView{"Radio_AVIH264"},      QLatin1StringView{"Radio_MOV"},
       QLatin1StringView{"radio_mp4_mpeg4"},    QLatin1StringView{"radio_MP4_h264"},
       QLatin1StringView{"radio_ts"},           QLatin1StringView{"Radio_avimpeg4"},
       QLatin1StringView{"radio_webm"},         QLatin1StringView{"radio_mkv_original"},
       QLatin1StringView{"radio_mov_original"}, QLatin1StringView{"radio_mp4_original"}};
// Beside the ORIGINAL formats: what a copy of the picture leaves out.
inline constexpr QLatin1StringView kOriginalNoteLabel{"label_original_note"};
// Three group box series exist side by side: RzGroupBox1 is the aspect ratio, sGroupBox1 the bit
// rate, and GroupBox4 and GroupBox6 the output folder and the time format.
inline constexpr QLatin1StringView kAspectGroup{"RzGroupBox1"};
// The spelling aspac is part of the key; correcting it would cut the three buttons off from their
// pack entries.
inline constexpr QLatin1StringView kAspectAutoRadio{"aspac_auto"};
inline constexpr QLatin1StringView kAspect43Radio{"aspac_43"};
inline constexpr QLatin1StringView kAspect169Radio{"aspac_169"};
inline constexpr QLatin1StringView kTvSystemGroup{"RzGroupBox3"};
inline constexpr QLatin1StringView kPalRadio{"radio_pal"};
inline constexpr QLatin1StringView kNtscRadio{"radio_ntsc"};
inline constexpr QLatin1StringView kThreadsGroup{"RzGroupBox2"};
inline constexpr QLatin1StringView kThreadsSpin{"sSpinEdit3"};

inline constexpr QLatin1StringView kRotationPage{"sTabSheet7"};
// The numbers do not follow the angle: 2 is no rotation, 3 is 90 degrees, 1 is 180 and 4 is 270,
// so an angle cannot be computed from the name.
inline constexpr QLatin1StringView kRotateNoneRadio{"sRadioButton2"};
inline constexpr QLatin1StringView kRotateCw90Radio{"sRadioButton3"};
inline constexpr QLatin1StringView kRotateCw270Radio{"sRadioButton4"};
inline constexpr QLatin1StringView kRotateHalfRadio{"sRadioButton1"};

inline constexpr QLatin1StringView kOutputOtherPage{"sTabSheet2"};
inline constexpr QLatin1StringView kCopyTimestampCheck{"timstamp_check"};
inline constexpr QLatin1StringView kRemoveAudioCheck{"chkRemoveAudio"};
inline constexpr QLatin1StringView kOnlyHeadCheck{"sCheckBox3"};
inline constexpr QLatin1StringView kOnlyHeadSecondsSpin{"sSpinEdit2"};
inline constexpr QLatin1StringView kBitRateGroup{"sGroupBox1"};
// This name is also the start of every choice's name, so a search by prefix must include "Item" to
// leave the group out. The first choice is RadioGroup1Item0.
inline constexpr QLatin1StringView kBitRateChoiceGroup{"RadioGroup1"};
// The choices are named this followed by their index, 0 first.
inline constexpr QLatin1StringView kBitRateChoicePrefix{"RadioGroup1Item"};
// The capital C counts, because object names are compared with case.
inline constexpr QLatin1StringView kCustomBitrateCheck{"Custom_bitrate"};
inline constexpr QLatin1StringView kCustomBitrateSpin{"sSpinEdit4"};
inline constexpr QLatin1StringView kManualFrameRateCheck{"manu_frame"};
inline constexpr QLatin1StringView kManualFrameRateSpin{"sSpinEdit1"};
inline constexpr QLatin1StringView kKeepRecordingDateCheck{"chkKeepRecordingDate"};
inline constexpr QLatin1StringView kSoftTimeTrackCheck{"chkSoftTimeTrack"};

// The output folder.
inline constexpr QLatin1StringView kFolderGroup{"GroupBox4"};
inline constexpr QLatin1StringView kOutputFolderEdit{"Edit1"};
// The spelling brower is part of the key and has to stay.
inline constexpr QLatin1StringView kBrowseButton{"brower_btn"};
inline constexpr QLatin1StringView kOverwriteCheck{"sCheckBox2"};
inline constexpr QLatin1StringView kRenameByTimeCheck{"sCheckBox6"};
inline constexpr QLatin1StringView kKeepPathCheck{"sCheckBox5"};
inline constexpr QLatin1StringView kNamePatternLabel{"lblNamePattern"};
inline constexpr QLatin1StringView kNamePatternEdit{"edtNamePattern"};
inline constexpr QLatin1StringView kNamePatternExample{"lblNamePatternExample"};

} // namespace marvane::ui::optionsname
