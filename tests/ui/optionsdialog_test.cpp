// The options window on the offscreen platform: live updates and the settings file, the
// format-dependent controls, the time-format check, schemes, the output folder, slider mirroring,
// the time-format lists and the sample's backgrounds.

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "base/inifile.h"
#include "settings/settingsstore.h"
#include "ui/options/optionsdialog.h"
#include "ui/options/optionsdialog_colorbox.h"
#include "ui/options/optionsdialog_rules.h"
#include "ui/options/optionsdialog_sample.h"

using namespace marvane;
using namespace marvane::ui;

namespace {

// A visible options window over a settings file in a temporary data folder, with every question
// and picker answered by the test.
class OptionsWindowTest : public ::testing::Test
{
protected:
    // The window is built together with the fixture, before SetUp runs, so everything it depends
    // on is handed over here: first the prompts, language and context, then the settings, then it
    // is shown.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The environment belongs to the whole process, so TearDown has to remove the variable
        // again or later tests would see a folder that is gone.
        qputenv("MARVANE_DATA_DIR", m_dir.path().toUtf8());
        m_settings = m_dir.filePath(QStringLiteral("configx.ini"));
        OptionsPrompts prompts;
        // The handlers capture the fixture and read the answers when they are called, so a test
        // may set folderAnswer, schemeAnswer or yes at any time before the click.
        prompts.chooseFolder = [this](QWidget *, const QString &title, const QString &) {
            folderTitles.append(title);
            return folderAnswer;
        };
        prompts.saveSchemeFile = [this](QWidget *, const QString &folder, const QString &name) {
            proposed.append(name);
            schemeFolders.append(folder);
            return schemeAnswer;
        };
        // Saving and opening share one handler: both append to proposed and schemeFolders and both
        // return schemeAnswer. A test that does both must therefore look at the last entry for the
        // later call.
        prompts.openSchemeFile = prompts.saveSchemeFile;
        prompts.showMessage = [this](QWidget *, const QString &text) { messages.append(text); };
        prompts.askYesNo = [this](QWidget *, const QString &, const QString &text) {
            questions.append(text);
            return yes;
        };
        // Returning true reports the manual as opened, so the third argument, the place for a
        // missing page, is left alone.
        prompts.openManual = [this](QWidget *, const QString &topic, QString *) {
            helpTopics << topic;
            return true;
        };
        window.setPrompts(prompts);
        window.setLanguage(LanguageSlot::English);
        OptionsContext context;
        context.settingsPath = m_settings;
        context.frameSize = {720, 576};
        window.setContext(context);
        window.loadSettings(true);
        // The window has to be visible before a test changes a control, because changes made while
        // it is hidden are not written to the settings file.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Whatever was reported during loading or showing is dropped, so tests can compare
        // messages as a complete list or by index.
        messages.clear();
    }
    void TearDown() override { qunsetenv("MARVANE_DATA_DIR"); }

    // A control of the window, found by the object name language packs and tests know it by.
    template<class T>
    T *control(const char *name) const
    {
        // A missing control records a failure but does not end the test, and null is returned.
        // Where the pointer is kept for several steps, the test asserts it before using it.
        T *found = window.findChild<T *>(QLatin1StringView(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    int storedInt(const QString &section, const QString &key) const
    {
        // The file is opened afresh for each query, so the value comes from what has been written
        // and not from the window. The fallback -1 keeps an absent key apart from a stored 0 or 1.
        return IniFile(m_settings).readInteger(section, key, -1);
    }
    QString storedText(const QString &section, const QString &key) const
    {
        // The fallback is a visible marker and not an empty string, since an empty text is a
        // legitimate stored value: the time-format test saves one.
        return IniFile(m_settings).readString(section, key, QStringLiteral("<none>"));
    }

    // Members are destroyed in reverse order, so with the folder declared before the window, the
    // window goes first and its files are removed afterwards.
    QTemporaryDir m_dir;
    QString m_settings;
    OptionsWindow window;
    QStringList messages, questions, proposed, schemeFolders, folderTitles;
    QString folderAnswer, schemeAnswer;
    // Questions are answered No unless a test says otherwise.
    bool yes = false;
    QStringList helpTopics;
};

TEST_F(OptionsWindowTest, TextOpacityDrivesOutlineAndShadowOpacityAndIsSavedAtOnce)
{
    struct Case
    {
        int text, outline, shadow;
    };
    // The expected values fit 70 % of the text opacity for the outline and 50 % for the shadow,
    // with halves rounded to the even number and nothing below 10. For 95 that is 66.5 -> 66 and
    // 47.5 -> 48; for 85 it is 59.5 -> 60 and 42.5 -> 42; for 10 it would be 7 and 5, and both
    // become 10.
    for (const Case c : {Case{95, 66, 48}, Case{85, 60, 42}, Case{10, 10, 10}, Case{100, 70, 50}}) {
        control<QSpinBox>("SpinEdit5")->setValue(c.text);
        EXPECT_EQ(control<QSpinBox>("SpinEdit6")->value(), c.outline) << c.text;
        EXPECT_EQ(control<QSpinBox>("SpinEdit2")->value(), c.shadow) << c.text;
        // The section name carries the frame size given to the context in SetUp, so another size
        // would need another section here.
        EXPECT_EQ(storedInt(QStringLiteral("font720x576__"), QStringLiteral("fontAlpha")), c.text);
        EXPECT_EQ(storedInt(QStringLiteral("font720x576__"), QStringLiteral("fontmiaobianAlpha")),
                  c.outline);
        EXPECT_EQ(storedInt(QStringLiteral("font720x576__"), QStringLiteral("fontshadowAlpha")),
                  c.shadow);
    }
    // Changing the outline opacity itself leaves the others alone.
    control<QSpinBox>("SpinEdit6")->setValue(30);
    // 100 and 50 are what the last case of the loop left behind.
    EXPECT_EQ(control<QSpinBox>("SpinEdit5")->value(), 100);
    EXPECT_EQ(control<QSpinBox>("SpinEdit2")->value(), 50);
}

// The output page's yes-or-no settings: each starts at its default and is written the moment it
// is clicked, in both directions.
TEST_F(OptionsWindowTest, OutputCheckBoxesStartAtTheirDefaultAndAreSavedAtOnce)
{
    struct Case
    {
        const char *name;
        bool byDefault;
        const char *caption;
        const char *key;
    };
    for (const Case c :
         {Case{"chkKeepRecordingDate", true, "Set the output's file time to the recording time",
               "keep_recording_date"},
          Case{"chkSoftTimeTrack", false, "Also write the times as subtitles",
               "soft_time_track"}}) {
        SCOPED_TRACE(c.name);
        auto *check = control<QCheckBox>(c.name);
        ASSERT_TRUE(check);
        EXPECT_EQ(check->isChecked(), c.byDefault);
        EXPECT_TRUE(check->text().startsWith(QLatin1String(c.caption)))
            << check->text().toStdString();
        const QString key = QLatin1String(c.key);
        check->click();
        // A setting that was never written would read as -1 and fail here, so the check covers the
        // writing as well as the value.
        EXPECT_EQ(storedInt(QStringLiteral("output"), key), c.byDefault ? 0 : 1);
        check->click();
        EXPECT_EQ(storedInt(QStringLiteral("output"), key), c.byDefault ? 1 : 0);
    }
}

// Only a change the user makes reaches the file: not the controls set together from a model, nor
// a change while the window is hidden.
TEST_F(OptionsWindowTest, ChangesFromAModelOrWhileHiddenStayOutOfTheFile)
{
    control<QSpinBox>("SpinEdit1")->setValue(40);
    EXPECT_EQ(storedInt(QStringLiteral("font720x576__"), QStringLiteral("size")), 40);
    // options() is copied into a local model, so the new size does not touch the window until
    // setOptions() hands it back.
    Options model = window.options();
    model.look.size = 41;
    window.setOptions(model);
    EXPECT_EQ(control<QSpinBox>("SpinEdit1")->value(), 41);
    // The control shows 41 while the file keeps the 40 typed earlier: had setOptions() been taken
    // for a user's change, 41 would be stored.
    EXPECT_EQ(storedInt(QStringLiteral("font720x576__"), QStringLiteral("size")), 40);
    window.hide();
    control<QSpinBox>("SpinEdit1")->setValue(42);
    EXPECT_EQ(storedInt(QStringLiteral("font720x576__"), QStringLiteral("size")), 40);
}

TEST_F(OptionsWindowTest, DiscFormatsOfferPalNtscAndFixTheBitRate)
{
    // Unlike control(), this lookup records no failure for an unknown name; a wrong name would
    // give a null pointer.
    const auto button = [&](const char *name) {
        return window.findChild<QRadioButton *>(QString::fromLatin1(name));
    };
    button("radio_dvd")->click();
    EXPECT_TRUE(control<QGroupBox>("RzGroupBox3")->isVisible());
    EXPECT_TRUE(control<QRadioButton>("radio_pal")->isEnabled());
    EXPECT_TRUE(control<QRadioButton>("radio_ntsc")->isEnabled());
    // With a disc format both ways of choosing the rate are locked, the preset group as well as
    // the custom value and its check box.
    EXPECT_FALSE(control<QGroupBox>("RadioGroup1")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>("Custom_bitrate")->isEnabled());
    EXPECT_FALSE(control<QSpinBox>("sSpinEdit4")->isEnabled());
    EXPECT_EQ(storedText(QStringLiteral("output"), QStringLiteral("format")), "DVD");

    // Both states of the check box are run through, so that leaving a disc format is shown to
    // restore the earlier state and not one fixed state.
    for (const bool custom : {true, false}) {
        button("radio_MP4_h264")->click();
        EXPECT_FALSE(control<QGroupBox>("RzGroupBox3")->isVisible());
        EXPECT_FALSE(control<QRadioButton>("radio_pal")->isEnabled());
        EXPECT_TRUE(control<QCheckBox>("Custom_bitrate")->isEnabled());
        // A click toggles the box, so it is made only when the state differs from the wanted one.
        if (control<QCheckBox>("Custom_bitrate")->isChecked() != custom)
            control<QCheckBox>("Custom_bitrate")->click(); // swaps which of the two is usable
        EXPECT_EQ(control<QSpinBox>("sSpinEdit4")->isEnabled(), custom);
        EXPECT_EQ(control<QGroupBox>("RadioGroup1")->isEnabled(), !custom);
        EXPECT_EQ(storedText(QStringLiteral("output"), QStringLiteral("format")), "MP4(H264)");
        // The bool is compared as a number: 1 for a custom rate, 0 for a preset.
        EXPECT_EQ(storedInt(QStringLiteral("Custom_bitrate"), QStringLiteral("Check")), custom);
        // Back to a disc format and out again: the choice is kept.
        button("radio_vcd")->click();
        // Neither control is usable here whatever the value of custom, so the checks after the
        // next click show that the choice itself survived.
        EXPECT_FALSE(control<QGroupBox>("RadioGroup1")->isEnabled());
        EXPECT_FALSE(control<QSpinBox>("sSpinEdit4")->isEnabled());
        button("radio_MP4_h264")->click();
        EXPECT_EQ(control<QSpinBox>("sSpinEdit4")->isEnabled(), custom);
        EXPECT_EQ(control<QGroupBox>("RadioGroup1")->isEnabled(), !custom);
    }
    EXPECT_FALSE(button("radio_webm")->isVisible());

    // A format that copies the picture says beside it that no stamp goes in; the others do not.
    const struct
    {
        const char *button;
        const char *stored;
        bool note;
    } formats[] = {{"radio_mkv_original", "MKV(ORIGINAL)", true},
                   {"radio_MP4_h264", "MP4(H264)", false},
                   {"radio_mov_original", "MOV(ORIGINAL)", true},
                   {"radio_dvd", "DVD", false},
                   {"radio_mp4_original", "MP4(ORIGINAL)", true}};
    // Formats that copy the picture alternate with formats that do not, so the note has to change
    // its visibility at every step, and a label that stayed as it was would fail.
    for (const auto &f : formats) {
        SCOPED_TRACE(f.button);
        // click() also works on a hidden button, so visibility is checked first; otherwise a
        // format the user cannot reach would pass.
        ASSERT_TRUE(button(f.button)->isVisible());
        button(f.button)->click();
        EXPECT_EQ(storedText(QStringLiteral("output"), QStringLiteral("format")), f.stored);
        EXPECT_EQ(control<QLabel>("label_original_note")->isVisible(), f.note);
    }
    // The last format in the list is a copying one, so the note is on screen when its text is
    // read.
    EXPECT_TRUE(control<QLabel>("label_original_note")->text().contains(QLatin1String("no stamp")));
}

// The step is chosen anew only for rates above 100. 5000 sets it to 500, going down to exactly 100
// leaves that 500 in place, and 101 brings it to 10. The order of the calls matters, because the
// result at 100 depends on the rate before it.
TEST_F(OptionsWindowTest, CustomRateStepFollowsTheRateAboveOneHundred)
{
    EXPECT_EQ(control<QSpinBox>("sSpinEdit4")->singleStep(), 10);
    control<QSpinBox>("sSpinEdit4")->setValue(5000);
    EXPECT_EQ(control<QSpinBox>("sSpinEdit4")->singleStep(), 500);
    control<QSpinBox>("sSpinEdit4")->setValue(100);
    EXPECT_EQ(control<QSpinBox>("sSpinEdit4")->singleStep(), 500);
    control<QSpinBox>("sSpinEdit4")->setValue(101);
    EXPECT_EQ(control<QSpinBox>("sSpinEdit4")->singleStep(), 10);
    EXPECT_EQ(control<QSpinBox>("sSpinEdit4")->maximum(), 523824);
}

TEST_F(OptionsWindowTest, TimeFormatCheckRefusesDigitsOnlyBeforeSaving)
{
    struct Case
    {
        const char *format;
        bool accepted;
    };
    // The refused formats contain ASCII digits and no format letters, so they would print the same
    // text on every picture. The accepted ones contain no ASCII digit, and that includes the empty
    // format and one made of separators alone.
    const Case cases[] = {{"2012-05-01 10:20:30", false},
                          {"2012.05.01", false},
                          {"上午 10:20 下午", false},
                          {"１２", true}, // full-width digits are not the digits the check means
                          {"yyyy-mm-dd", true},
                          {"", true},
                          {"- : /", true},
                          {"hh:mm:ss\\Ryyyy.mm.dd", true}};
    for (const Case &c : cases) {
        // An accepted format closes the window, so it is shown again for the next case; while it
        // is hidden, changes are not saved.
        window.show();
        messages.clear();
        helpTopics.clear();
        const QString format = QString::fromUtf8(c.format);
        {
            // Typed but not yet taken: only the check on "done" may save it.
            const QSignalBlocker typing(control<QComboBox>("ComboBox1"));
            control<QComboBox>("ComboBox1")->setCurrentText(format);
        }
        // The signal blocker has ended with its block, so the controls behave normally while the
        // check runs.
        EXPECT_EQ(window.onDoneClicked(), c.accepted) << c.format;
        EXPECT_EQ(window.isVisible(), !c.accepted) << c.format;
        // A refusal also opens the manual at the section that explains it; an accepted format must
        // not open anything.
        EXPECT_EQ(helpTopics,
                  c.accepted ? QStringList() : QStringList{"timeformat.html#format-refused"})
            << c.format;
        if (c.accepted) {
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_EQ(storedText(QStringLiteral("time"), QStringLiteral("model")), format);
        } else {
            EXPECT_EQ(messages, QStringList{window.text(QStringLiteral("10"))});
            EXPECT_NE(storedText(QStringLiteral("time"), QStringLiteral("model")), format);
        }
    }
}

// Both names start with the frame size, followed by the rotation in degrees unless there is none.
// The save name adds the output format, the load name leaves it out: 1920x1080 turned by 90 for
// MP4(H264) is saved as "1920x1080-90 to MP4(H264).int" and looked for as "1920x1080-90.int".
TEST(OptionsRules, SchemeNamesCarrySizeRotationAndFormat)
{
    struct Case
    {
        FrameSize size;
        Rotation rotation;
        const char *format, *saveName, *loadName;
    };
    const Case cases[] = {
        {{720, 576}, Rotation::Cw270, "DVD", "720x576-270 to DVD.int", "720x576-270.int"},
        {{1920, 1080}, Rotation::None, "DVD", "1920x1080 to DVD.int", "1920x1080.int"},
        {{1920, 1080},
         Rotation::Cw90,
         "MP4(H264)",
         "1920x1080-90 to MP4(H264).int",
         "1920x1080-90.int"},
        {{640, 480}, Rotation::Half, "M2TS", "640x480-180 to M2TS.int", "640x480-180.int"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(optionsrules::schemeSaveName(c.size, c.rotation, QString::fromLatin1(c.format)),
                  QString::fromLatin1(c.saveName));
        EXPECT_EQ(optionsrules::schemeLoadName(c.size, c.rotation),
                  QString::fromLatin1(c.loadName));
    }
}

// The arguments are the screen's left edge and width, the main window's left edge and width, and
// the options window's width. Beside the main window means a gap of 8: 100 + 900 + 8 = 1008. If
// the window would not end before the screen's edge it goes flush right, as on the second screen:
// 2500 + 600 + 8 + 360 = 3468 lies beyond 1920 + 1280 = 3200, which gives 3200 - 360 = 2840.
TEST(OptionsRules, PlacementBesideTheMainWindowOrFlushRight)
{
    // Screen 1920 wide; options window 360 wide.
    EXPECT_EQ(optionsrules::placementLeft(0, 1920, 100, 900, 360), 1008);
    // 1920 - 1000 - 560 - 360 = 0 < 9: flush with the right edge.
    EXPECT_EQ(optionsrules::placementLeft(0, 1920, 560, 1000, 360), 1560);
    // 9 left exactly: still beside.
    EXPECT_EQ(optionsrules::placementLeft(0, 1920, 551, 1000, 360), 1559);
    // A second screen to the right.
    EXPECT_EQ(optionsrules::placementLeft(1920, 1280, 2500, 600, 360), 2840);
}

TEST_F(OptionsWindowTest, ShowsBesideTheMainWindowOrAtTheScreenEdge)
{
    QWidget main;
    const QRect screen = main.screen()->geometry();
    // Small and high up, so that the whole options window has room beside and below it.
    main.setGeometry(screen.left() + 5, screen.top() + 5, 100, 100);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    window.setMainWindow(&main);
    // SetUp has already shown the window, and the position is worked out on showing, so it must be
    // hidden and shown again to take the main window into account.
    window.hide();
    window.show();
    // QRect::right() is the last column inside the rectangle, so 1 leads to the first column
    // outside it and 8 is the gap.
    EXPECT_EQ(window.frameGeometry().left(), main.frameGeometry().right() + 1 + 8);
    EXPECT_EQ(window.frameGeometry().top(), main.frameGeometry().top() + 5);

    window.hide();
    // The main window is 100 wide, so about 150 pixels remain to its right, too few for the
    // options window, which then goes to the screen's edge.
    main.move(screen.right() - 250, screen.top() + 40);
    window.show();
    EXPECT_EQ(window.frameGeometry().right(), screen.right());
}

TEST_F(OptionsWindowTest, SchemeSaveProposesTheNameAndAsksBeforeOverwriting)
{
    window.findChild<QRadioButton *>(QStringLiteral("radio_dvd"))->click();
    control<QRadioButton>("sRadioButton4")->click(); // 270 degrees
    const QString file = m_dir.filePath(QStringLiteral("config/720x576-270 to DVD.int"));
    schemeAnswer = file;
    window.onSaveSchemeClicked();
    EXPECT_EQ(proposed, QStringList{QStringLiteral("720x576-270 to DVD.int")});
    // Comparing absolute paths of QDir objects evens out differences in spelling such as a closing
    // slash. value(0) gives an empty string if the picker was never called, so the test fails here
    // without an out-of-range access.
    EXPECT_EQ(QDir(schemeFolders.value(0)).absolutePath(),
              QDir(m_dir.filePath("config")).absolutePath());
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(IniFile(file).readString(QStringLiteral("w_h"), QStringLiteral("xy"), {}), "720x576");
    // Nothing existed under that name, so saving must not have asked.
    EXPECT_TRUE(questions.isEmpty());

    // The file exists now: No keeps it as it is, Yes writes it.
    control<QSpinBox>("SpinEdit1")->setValue(77);
    yes = false;
    window.onSaveSchemeClicked();
    EXPECT_EQ(questions, QStringList{window.text(QStringLiteral("8"))});
    // The size was changed to 77 before the refused save, so finding 77 in the file would mean
    // that it was written despite the No.
    EXPECT_NE(IniFile(file).readInteger(QStringLiteral("font"), QStringLiteral("size"), 0), 77);
    yes = true;
    window.onSaveSchemeClicked();
    EXPECT_EQ(IniFile(file).readInteger(QStringLiteral("font"), QStringLiteral("size"), 0), 77);
}

TEST_F(OptionsWindowTest, SchemeLoadRefusesOtherSizesAndNonSchemes)
{
    control<QSpinBox>("SpinEdit1")->setValue(33);
    const QString scheme = m_dir.filePath(QStringLiteral("config/s.int"));
    // One answer serves both pickers, so the file saved next is also the one loaded afterwards.
    schemeAnswer = scheme;
    window.onSaveSchemeClicked();
    control<QSpinBox>("SpinEdit1")->setValue(50);

    // Loading it back for the same size brings the scheme's value and saves it as the setting.
    window.onLoadSchemeClicked();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // Saving has recorded a name too, so the last entry is the one proposed for loading. It has no
    // output format in it.
    EXPECT_EQ(proposed.last(), "720x576.int");
    EXPECT_EQ(control<QSpinBox>("SpinEdit1")->value(), 33);
    // Reading the scheme is not enough: its value must also replace the 50 in the section for the
    // current frame size.
    EXPECT_EQ(storedInt(QStringLiteral("font720x576__"), QStringLiteral("size")), 33);

    // Another frame size: message 6, nothing changes.
    control<QSpinBox>("SpinEdit1")->setValue(50);
    // The state is taken after the size is set back to 50, so that a value slipping in from the
    // scheme, which holds 33, would show as a difference.
    const Options before = window.options();
    window.setFrameSize({1920, 1080});
    window.onLoadSchemeClicked();
    EXPECT_EQ(messages, QStringList{window.text(QStringLiteral("6"))});
    EXPECT_EQ(control<QSpinBox>("SpinEdit1")->value(), 50);
    EXPECT_EQ(window.options().look, before.look);

    // Not a scheme at all: said so, nothing changes.
    messages.clear();
    // The frame size is put back to the one the window had at first, so that the next refusal is
    // due to the file's contents and not to its size.
    window.setFrameSize({720, 576});
    const QString garbage = m_dir.filePath(QStringLiteral("config/garbage.int"));
    QFile out(garbage);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The length is passed explicitly because the data begins with a zero byte, at which a plain C
    // string would end.
    out.write(QByteArray("\x00\x01\x02PNG\xff\xfe binary", 16));
    // Closing flushes the bytes to disk before the window reads the file.
    out.close();
    schemeAnswer = garbage;
    window.onLoadSchemeClicked();
    EXPECT_EQ(messages, QStringList{window.text(QStringLiteral("SchemeNotIni"))});
    EXPECT_EQ(control<QSpinBox>("SpinEdit1")->value(), 50);
}

TEST_F(OptionsWindowTest, OutputFolderChoiceRefusesRootsAndUnwritableFolders)
{
    QSignalSpy status(&window, &OptionsWindow::statusTextChanged);
    const QString before = control<QLineEdit>("Edit1")->text();
    ASSERT_FALSE(before.isEmpty());

    // An empty answer stands for a cancelled picker: the title was shown, but there is no message
    // and the folder stays.
    folderAnswer.clear(); // cancelled
    window.onBrowseClicked();
    EXPECT_EQ(folderTitles, QStringList{window.text(QStringLiteral("3"))});
    EXPECT_TRUE(messages.isEmpty());

    folderAnswer = QStringLiteral("/");
    window.onBrowseClicked();
    // Messages are not cleared between the steps, so index 0 belongs to the root folder and index
    // 1 to the unwritable one.
    EXPECT_EQ(messages.value(0), window.text(QStringLiteral("1")));

    // Below a plain file nothing can be created or written, whoever runs the test.
    QFile blocker(m_dir.filePath(QStringLiteral("plainfile")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    folderAnswer = m_dir.filePath(QStringLiteral("plainfile/out"));
    window.onBrowseClicked();
    EXPECT_EQ(messages.value(1), window.text(QStringLiteral("9")));
    EXPECT_EQ(control<QLineEdit>("Edit1")->text(), before);
    // Refused and cancelled choices leave the status line alone, so the first signal counted
    // further down belongs to the accepted folder.
    EXPECT_EQ(status.count(), 0);

    folderAnswer = m_dir.filePath(QStringLiteral("videos/out"));
    window.onBrowseClicked();
    // Still the two earlier messages: an accepted folder adds none, although the test has not
    // created it beforehand.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(control<QLineEdit>("Edit1")->text(), folderAnswer);
    ASSERT_GE(status.count(), 1);
    EXPECT_EQ(status.first().at(0).toInt(), 0);
    EXPECT_EQ(status.first().at(1).toString(), window.text(QStringLiteral("4")) + folderAnswer);
    EXPECT_EQ(storedText(QStringLiteral("savepath"), QStringLiteral("newfilepath")), folderAnswer);
}

TEST_F(OptionsWindowTest, PositionSpinEditsMirrorTheSlidersBothWays)
{
    QSignalSpy typed(&window, &OptionsWindow::positionTyped);
    // The arguments are the horizontal range and position, then the vertical range and position.
    // The vertical box shows 576 - 48 = 528, and the steps are a twentieth of each range, rounded
    // down: 720 / 20 = 36 and 576 / 20 = 28.8 -> 28.
    window.mirrorSliders(720, 60, 576, 48);
    EXPECT_EQ(control<QSpinBox>("SpinEdit9")->value(), 60);
    EXPECT_EQ(control<QSpinBox>("SpinEdit10")->value(), 528); // the vertical slider shows inverted
    EXPECT_EQ(control<QSpinBox>("SpinEdit9")->singleStep(), 36);
    EXPECT_EQ(control<QSpinBox>("SpinEdit10")->singleStep(), 28);
    // Values that come from the sliders must not be reported as typed; otherwise the two sides
    // would keep answering each other.
    EXPECT_EQ(typed.count(), 0);

    control<QSpinBox>("SpinEdit9")->stepUp();
    ASSERT_EQ(typed.count(), 1);
    // One step of 36 from 60 gives 96. The vertical value travels along unchanged, in slider
    // terms: 48, not the 528 shown in the box.
    EXPECT_EQ(typed.last().at(0).toInt(), 96);
    EXPECT_EQ(typed.last().at(1).toInt(), 48);
    control<QSpinBox>("SpinEdit10")->setValue(500);
    // Typed values are turned back the same way: 576 - 500 = 76. The settings file also holds this
    // slider value and not the 500 on screen.
    EXPECT_EQ(typed.last().at(1).toInt(), 76);
    EXPECT_EQ(storedInt(QStringLiteral("720x576__"), QStringLiteral("x")), 96);
    EXPECT_EQ(storedInt(QStringLiteral("720x576__"), QStringLiteral("y")), 76);
}

TEST_F(OptionsWindowTest, TimeFormatListsFollowTheLanguage)
{
    struct Case
    {
        LanguageSlot language;
        int count;
        const char *fourth;
    };
    for (const Case c : {Case{LanguageSlot::SimplifiedChinese, 15, "yyyy'年'mm'月'dd'日' hh:mm:ss"},
                         Case{LanguageSlot::English, 18, "mm-dd-yyyy hh:mm:ss"},
                         Case{LanguageSlot::TraditionalChinese, 16, "yyyy-mm-dd hh:mm:ss"}}) {
        window.setLanguage(c.language);
        EXPECT_EQ(control<QComboBox>("ComboBox1")->count(), c.count);
        // Items count from 0, so index 3 is the fourth entry.
        EXPECT_EQ(control<QComboBox>("ComboBox1")->itemText(3), QString::fromUtf8(c.fourth));
    }
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("参数设置"));
}

TEST_F(OptionsWindowTest, SampleDrawsOnItsThreeBackgrounds)
{
    // Colours are given as 0x00bbggrr, with red in the lowest byte, which is why the red used
    // further down is 0x000000ff.
    control<OptionsColorBox>("colorbox4")->setColorRef(0x0000ff00); // green
    control<QRadioButton>("RadioButton2")->setChecked(true);
    const QImage colour = window.findChild<OptionsSample *>()->picture();
    ASSERT_FALSE(colour.isNull());
    // The pixel lies close to the corner, away from the stamp text in the middle, so it shows the
    // background alone.
    EXPECT_EQ(QColor(colour.pixel(1, 1)), QColor(0, 255, 0));
    EXPECT_TRUE(control<OptionsColorBox>("colorbox4")->isEnabled());
    EXPECT_EQ(storedInt(QStringLiteral("font"), QStringLiteral("prevback")), 2);

    control<QRadioButton>("RadioButton3")->setChecked(true);
    const QImage chequer = window.findChild<OptionsSample *>()->picture();
    // The two pixels are eight columns apart in the same row and must fall into squares of
    // different shades.
    EXPECT_NE(chequer.pixel(1, 1), chequer.pixel(9, 1));
    EXPECT_FALSE(control<OptionsColorBox>("colorbox4")->isEnabled());

    control<QRadioButton>("RadioButton1")->setChecked(true);
    const QImage picture = window.findChild<OptionsSample *>()->picture();
    // The picture background differs between top and bottom, unlike a single colour.
    EXPECT_NE(picture.pixel(1, 1), picture.pixel(1, picture.height() - 2));
    // The stamp text is drawn in the middle, in the text colour.
    control<OptionsColorBox>("colorbox1")->setColorRef(0x000000ff); // red
    const QImage red = window.findChild<OptionsSample *>()->picture();
    bool found = false;
    for (int x = 0; x < red.width() && !found; ++x)
        for (int y = 0; y < red.height() && !found; ++y) {
            const QColor c(red.pixel(x, y));
            // Limits are used in place of an exact colour because smoothed glyph edges blend with
            // the background. Both loops end at the first match.
            found = c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    EXPECT_TRUE(found);
}

// The captions and hints of the language table, and of every pack, reach their control only by
// its object name: a control built under any other name silently keeps an empty caption.
TEST_F(OptionsWindowTest, EveryCaptionAndHintReachesTheControlItNames)
{
    int checked = 0;
    for (const auto &[id, texts] : window.texts().entries()) {
        // An id has the form "control.kind", split at the last dot; one without a dot is a message
        // and has no control.
        const qsizetype dot = id.lastIndexOf(QLatin1Char('.'));
        if (dot < 0)
            continue; // a numbered message
        const QString name = id.left(dot);
        const QString kind = id.mid(dot + 1);
        if (name == window.objectName() || kind == QLatin1String("Items"))
            continue; // the title and the lists have tests of their own
        QWidget *widget = window.findChild<QWidget *>(name);
        ASSERT_NE(widget, nullptr) << qPrintable(id);
        // SetUp chose English, so the English text is the one that must be on screen.
        const QString &shown = texts.en;
        if (kind == QLatin1String("Hint")) {
            EXPECT_EQ(widget->toolTip(), shown) << qPrintable(id);
        } else if (auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            EXPECT_EQ(button->text(), shown) << qPrintable(id);
        } else if (auto *group = qobject_cast<const QGroupBox *>(widget)) {
            EXPECT_EQ(group->title(), shown) << qPrintable(id);
        } else if (auto *label = qobject_cast<const QLabel *>(widget)) {
            EXPECT_EQ(label->text(), shown) << qPrintable(id);
        } else {
            // A page: its caption is the tab's text.
            const auto *pages = qobject_cast<const QTabWidget *>(
                widget->parentWidget() ? widget->parentWidget()->parentWidget() : nullptr);
            // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the
            // page's grandparent and not its parent. A control of a kind not handled above also
            // ends up here and fails.
            ASSERT_NE(pages, nullptr) << qPrintable(id);
            EXPECT_EQ(pages->tabText(pages->indexOf(widget)), shown) << qPrintable(id);
        }
        ++checked;
    }
    // The lower limit keeps the test from passing when the table is empty or nearly all of its
    // entries are skipped.
    EXPECT_GT(checked, 60);
}

} // namespace

// The name pattern on the output page: an example under it follows every key press, and the
// pattern is in the settings file at once.
TEST_F(OptionsWindowTest, TheNamePatternShowsAnExampleAndIsSavedAtOnce)
{
    auto *edit = control<QLineEdit>("edtNamePattern");
    auto *example = control<QLabel>("lblNamePatternExample");
    ASSERT_TRUE(edit && example);
    EXPECT_EQ(edit->text(), QString());
    // Empty: today's name.
    EXPECT_TRUE(example->text().endsWith(QStringLiteral("2005.07.04 235909.avi")))
        << example->text().toStdString();
    // The keys arrive one at a time, as from a user, so the example passes through unfinished
    // patterns. At the end {name} has become "tape", mm the month and nn the minutes, and the
    // colon, which not every file system allows in a name, appears as an underscore.
    QTest::keyClicks(edit, QStringLiteral("{name} yyyy-mm-dd hh:nn"));
    EXPECT_TRUE(example->text().endsWith(QStringLiteral("tape 2005-07-04 23_59.avi")))
        << example->text().toStdString();
    // The file keeps the pattern as typed, colon included; the replacement concerns the resulting
    // name alone.
    EXPECT_EQ(storedText(QStringLiteral("file"), QStringLiteral("NamePattern")),
              QStringLiteral("{name} yyyy-mm-dd hh:nn"));
}
