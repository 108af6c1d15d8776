// The window's entry: which command-line names are added as a drop, and the guest refusal.

#include <gtest/gtest.h>

#include <QDir>

#include "ui/startwindow.h"

using namespace marvane::ui;

TEST(StartWindow, CommandLineNamesBecomeAbsolutePathsAndTheIniSwitchIsNotAFile)
{
    const QString here = QDir::currentPath();
    EXPECT_EQ(filesFromArguments({"marvane"}), QStringList{});
    EXPECT_EQ(filesFromArguments({"marvane", "ini"}), QStringList{});
    EXPECT_EQ(filesFromArguments({"marvane", "ini", "a.mp4"}), QStringList{here + "/a.mp4"});
    EXPECT_EQ(filesFromArguments({"marvane", "/v/b.MTS", "c d.avi"}),
              (QStringList{"/v/b.MTS", here + "/c d.avi"}));
    // "ini" counts as the switch only in first place.
    EXPECT_EQ(filesFromArguments({"marvane", "x.mp4", "ini"}),
              (QStringList{here + "/x.mp4", here + "/ini"}));
}

TEST(StartWindow, GuestAccountInAnyCase)
{
    EXPECT_TRUE(isGuestAccount(QStringLiteral("guest")));
    EXPECT_TRUE(isGuestAccount(QStringLiteral("Guest")));
    EXPECT_TRUE(isGuestAccount(QStringLiteral("GUEST")));
    EXPECT_FALSE(isGuestAccount(QStringLiteral("guests")));
    EXPECT_FALSE(isGuestAccount(QStringLiteral("root")));
}
